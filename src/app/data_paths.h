#pragma once

#include <string>

namespace app {

// Where the game's files are: its art, its sounds, the intro film and the font.
struct DataPaths {
  std::string art;
  std::string sounds;
  std::string files;  // the intro video and the application's own files
  std::string fonts;
  // The one folder they share in an installed game; empty in the build tree.
  std::string installed;
};

// In order: the folder POMVALE_DATA_DIR names; share/pomvale beside the
// binary's own folder (bin/../share/pomvale, so any prefix works); else the
// build tree the binary was built in.
DataPaths findDataPaths();

// The data paths of the running game, found once.
const DataPaths& dataPaths();

}  // namespace app
