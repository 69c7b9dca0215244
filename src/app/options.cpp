#include "app/options.h"

#include <cstdlib>
#include <string_view>

namespace app {

namespace {

bool parseSize(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  try {
    std::size_t used = 0;
    const std::string ws(text.substr(0, x)), hs(text.substr(x + 1));
    w = std::stoi(ws, &used);
    if (used != ws.size()) return false;
    h = std::stoi(hs, &used);
    if (used != hs.size()) return false;
  } catch (...) {
    return false;
  }
  return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

}  // namespace

std::string usage() {
  return "usage: pomvale [--headless] [--script FILE] [--window WxH] [--fullscreen]\n"
         "               [--data-dir DIR] [--seed N] [--dump-at-exit] [--web-entry]\n              "
         " [--sound-vol 0..100] [--demo] [--mini-game NAME]\n";
}

std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/pomvale";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/pomvale";
  return ".pomvale";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--dump-at-exit") {
      o.dumpAtExit = true;
    } else if (arg == "--web-entry") {
      o.webEntry = true;
    } else if (arg == "--sound-vol") {
      const char* v = value("a volume from 0 to 100");
      if (!v) return std::nullopt;
      char* end = nullptr;
      const unsigned long volume = std::strtoul(v, &end, 10);
      if (!*v || *end || volume > 100) {
        error = std::string("--sound-vol wants a volume from 0 to 100, not '") + v + "'";
        return std::nullopt;
      }
      o.soundVol = static_cast<std::uint32_t>(volume);
    } else if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--mini-game") {
      const char* v = value("a mini-game's name");
      if (!v) return std::nullopt;
      o.miniGame = v;
    } else if (arg == "--script") {
      const char* v = value("a scenario file");
      if (!v) return std::nullopt;
      o.script = v;
    } else if (arg == "--data-dir") {
      const char* v = value("a directory");
      if (!v) return std::nullopt;
      o.dataDir = v;
    } else if (arg == "--window") {
      const char* v = value("a size such as 1280x720");
      if (!v) return std::nullopt;
      if (!parseSize(v, o.windowWidth, o.windowHeight)) {
        error = std::string("--window wants a size such as 1280x720, not '") + v + "'";
        return std::nullopt;
      }
    } else if (arg == "--seed") {
      const char* v = value("a number");
      if (!v) return std::nullopt;
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(v, &end, 10);
      if (!*v || *end) {
        error = std::string("--seed wants a whole number, not '") + v + "'";
        return std::nullopt;
      }
      o.seed = seed;
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  if (!o.script.empty() && !o.headless) {
    error = "--script runs only with --headless";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
