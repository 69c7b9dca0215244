/*
 * Turns the command line into an Options value, and supplies the help text and the default place
 * for saved games. parseOptions walks argv once from left to right, and the first mistake ends it
 * with an empty result and a message for the caller. Nothing here acts on an option: help and
 * version are only flags, and an empty dataDir is left for the caller to fill from defaultDataDir.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace app {

namespace {

// Splits at the first 'x', so "1280x720" gives "1280" and "720". The outputs are written before
// the last checks, so after a false return w and h may already have changed.
bool parseSize(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  try {
    std::size_t used = 0;
    const std::string ws(text.substr(0, x)), hs(text.substr(x + 1));
    w = std::stoi(ws, &used);
    // stoi stops at the first character it cannot use. For "1280x720px" it reads 3 of the 5
    // characters in "720px", and this comparison turns that into a refusal.
    if (used != ws.size()) return false;
    h = std::stoi(hs, &used);
    if (used != hs.size()) return false;
  } catch (...) {
    // stoi throws when there are no digits, as in "x720", and when the number does not fit an int.
    // Both count as a badly written size.
    return false;
  }
  // Zero has to be refused because Options uses 0 for a size nobody chose.
  return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

}  // namespace

// Each option listed here has its own branch in parseOptions; the two are kept in step by hand.
std::string usage() {
  return "usage: pomvale [OPTION]...\n"
         "Pomvale, le zoo des petits: six animals to care for, and three mini-games.\n"
         "\n"
         "  --window WxH        the window's size in pixels (headless: the canvas's)\n"
         "  --fullscreen        fill the screen\n"
         "  --data-dir DIR      where the saved games live\n"
         "  --seed N            the seed of the game's random source\n"
         "  --web-entry         the web build's entry (letterbox bars, no start-up pause)\n"
         "  --sound-vol N       the welcome music's volume for this run, 0 to 100\n"
         "  --mini-game NAME    one mini-game alone on the canvas\n"
         "  --demo              the engine's demo scene instead of the game\n"
         "  --stats             once a second, a line on standard error: frames, their work\n"
         "                      and interval (p50, p99), overdraw and draw calls\n"
         "  --headless          no window; a virtual clock that moves only as a scenario says\n"
         "  --script FILE       the scenario a headless run plays\n"
         "  --dump-at-exit      a headless run prints one more dump, labelled exit\n"
         "  --help              this text\n"
         "  --version           the game's version and where its files are\n";
}

std::string defaultDataDir() {
  // A variable that is set but empty counts as unset, or the path would start at the root as
  // "/pomvale". With neither variable, the result is relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/pomvale";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/pomvale";
  return ".pomvale";
}

// A repeated option overwrites its earlier value, so the last one wins. --help does not end the
// walk: a mistake after it still gives an error.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs " + what;
        return nullptr;
      }
      // Moving i on keeps the loop from reading the value as an option. The value is taken
      // whatever it looks like: "--script --headless" makes "--headless" the file name and leaves
      // headless off.
      return argv[++i];
    };
    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--headless") {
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
      // An empty value needs its own test, since strtoul reads it as 0 and leaves nothing behind.
      // "50%" fails on the leftover '%', and "-1" wraps to a huge number that fails the upper
      // limit.
      if (!*v || *end || volume > 100) {
        error = std::string("--sound-vol wants a volume from 0 to 100, not '") + v + "'";
        return std::nullopt;
      }
      o.soundVol = static_cast<std::uint32_t>(volume);
    } else if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--stats") {
      o.stats = true;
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
      // strtoull sets errno when a number is too large but does not clear it on success, so an
      // older ERANGE would make a good seed look bad.
      errno = 0;
      const unsigned long long seed = std::strtoull(v, &end, 10);
      // strtoull would take "-1" as the largest seed, and clamp one too large.
      if (!*v || *end || *v == '-' || *v == '+' || errno == ERANGE) {
        error = std::string("--seed wants a whole number from 0 to 18446744073709551615, not '") +
                v + "'";
        return std::nullopt;
      }
      o.seed = seed;
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  // Checked after the loop so that --script and --headless may come in either order.
  if (!o.script.empty() && !o.headless) {
    error = "--script runs only with --headless";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
