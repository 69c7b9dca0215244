#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string script;   // scenario file, headless only
  int windowWidth = 0;  // 0: chosen by the platform (or 1600 x 901 headless)
  int windowHeight = 0;
  bool fullscreen = false;
  std::string dataDir;  // empty: the default under XDG_DATA_HOME
  std::optional<std::uint64_t> seed;
  bool dumpAtExit = false;
  // The web build's entry (letterbox bars, no start-up pause) in the desktop window.
  bool webEntry = false;
  // The welcome music's volume in percent for this run (the game's own
  // setting is 0: the music is silent unless asked for).
  std::optional<std::uint32_t> soundVol;
  // The engine's own demo scene instead of the game.
  bool demo = false;
  // One mini-game alone on the canvas, as the hub hosts it.
  std::string miniGame;
  // Once a second, a line on standard error about the frames drawn.
  bool stats = false;
  // Print the usage or the version and stop.
  bool help = false;
  bool version = false;
};

// Parses the command line. On a mistake returns nothing and sets `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string usage();
// Where stores live when no --data-dir is given.
std::string defaultDataDir();

}  // namespace app
