// pomvale_synth [--report] <recipe-dir> <out-dir>
// Makes the game's sounds from their recipes at build time; see assets/sounds/README.md.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "synth/build.h"

// The exit status is 2 for a wrong call, 1 for recipe errors or an exception, and 0 on success, so
// a build step can tell them apart.
int main(int argc, char** argv) {
  bool report = false;
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--report") {
    report = true;
    first = 2;
  }
  // The option counts only as the first argument, and exactly two directories must follow: argc is
  // 3 without it and 4 with it.
  if (argc - first != 2) {
    std::cerr << "usage: pomvale_synth [--report] <recipe-dir> <out-dir>\n";
    return 2;
  }
  try {
    const synth::BuildResult result = synth::synthesiseDirectory(argv[first], argv[first + 1]);
    // Errors are printed before the verdict, so a failed run still shows its whole list.
    for (const std::string& error : result.errors) std::cerr << "pomvale_synth: " << error << "\n";
    if (!result.ok()) {
      std::cerr << "pomvale_synth: no sound written\n";
      return 1;
    }
    if (report) {
      for (const auto& s : result.sounds) {
        std::printf("%-24s %7.3f s  peak %6.2f dBFS  edges %7.1f dBFS  step %.4f  dc %+.5f\n",
                    s.symbol.c_str(), s.levels.seconds, s.levels.peakDb, s.levels.edgePeakDb,
                    s.levels.edgeStep, s.levels.dc);
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "pomvale_synth: " << e.what() << "\n";
    return 1;
  }
}
