// How long saving the game takes, against the simple alternative of rewriting one JSON file,
// each at the same durability, and what checking the save costs when the game starts.
//
// The state is the game's save: its five keys, the six need records of about fifteen fields
// all in the one key "ArObjStates". Each flush is one second of play: the clock moves and one
// need changes, so both keys are written. Every flush is timed on its own, so the median, the
// 99th percentile and the worst flush are exact.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include "engine/store/local_store.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using test::TempDir;

Value needRecord(int index) {
  static const char* const kNeeds[] = {"faim", "soif", "sommeil", "jeu", "bain", "calin"};
  return {{"id", index},
          {"nom", kNeeds[index]},
          {"niveau", 0.5},
          {"seuilAlerte", 0.2},
          {"vitesseBaisse", 0.0125},
          {"derniereVisite", 108000},
          {"alerteVue", false},
          {"animal", "Lulu l’éléphante"},
          {"enclos", 2},
          {"posX", 812.5},
          {"posY", 430.25},
          {"animation", "attente"},
          {"satisfait", true},
          {"compteurVisites", 14},
          {"message", "J’ai envie d’une pomme !"}};
}

// The save "PomvaleNew11" with the game's own keys. The needs stay ONE key, as the game
// writes them: every flush rewrites the whole list.
struct GameState {
  Value needs = Value::array();
  Value chosenAnimals = {"elephant", "girafe", "lion", "panda", "zebre", "hippopotame"};
  std::int64_t gameTimeInSeconds = 108000;

  GameState() {
    for (int i = 0; i < 6; ++i) needs.push_back(needRecord(i));
  }

  // One second of play: the clock ticks and one need moves.
  void tick() {
    ++gameTimeInSeconds;
    Value& need = needs[static_cast<std::size_t>(gameTimeInSeconds % 6)];
    need["niveau"] = static_cast<double>(gameTimeInSeconds % 100) / 100.0;
    need["derniereVisite"] = gameTimeInSeconds;
  }

  void setAll(engine::LocalStore& store) const {
    store.set("gameTimeInSeconds", gameTimeInSeconds);
    store.set("ArObjStates", needs);
    store.set("arAnimalsWhichChoosen", chosenAnimals);
    store.set("nickName", "Zoé");
    store.set("gameMax", 3);
  }

  Value whole() const {
    return {{"gameTimeInSeconds", gameTimeInSeconds},
            {"ArObjStates", needs},
            {"arAnimalsWhichChoosen", chosenAnimals},
            {"nickName", "Zoé"},
            {"gameMax", 3}};
  }
};

struct Figures {
  double medianUs = 0;
  double p99Us = 0;
  double worstUs = 0;
};
std::map<std::string, Figures>& results() {
  static std::map<std::string, Figures> figures;
  return figures;
}

// Runs `prepare` then times `save` once per iteration; reports median, p99 and the worst
// flush as counters. Only the save is timed: changing the state is the game's own work.
// The worst one matters most: a single slow flush is a dropped frame.
template <typename Prepare, typename Save>
void timeEach(benchmark::State& state, const std::string& label, Prepare&& prepare, Save&& save) {
  std::vector<double> samplesUs;
  samplesUs.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    save();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    samplesUs.push_back(seconds * 1e6);
  }
  if (samplesUs.empty()) return;
  std::sort(samplesUs.begin(), samplesUs.end());
  auto at = [&](double fraction) {
    return samplesUs[static_cast<std::size_t>(fraction *
                                              static_cast<double>(samplesUs.size() - 1))];
  };
  Figures figures{at(0.5), at(0.99), samplesUs.back()};
  state.counters["median_us"] = figures.medianUs;
  state.counters["p99_us"] = figures.p99Us;
  state.counters["worst_us"] = figures.worstUs;
  results()[label] = figures;
}

// Args: pace (see below) and 1 for synchronous=FULL (a disk sync on every flush).
//
// The game flushes about once a second, so a checkpoint that a flush sets off on the
// store's thread is over long before the next flush. At the game's pace, the bench does the
// same: before the next flush it waits (untimed) until the checkpoint asked for is done.
// Back to back, flushes follow each other with no pause and checkpoints run alongside them,
// which the game never does; it shows what a flush costs while the disk is busy syncing.
enum Pace { kGamePace, kBackToBack };

void BM_StoreFlush(benchmark::State& state) {
  const auto pace = static_cast<Pace>(state.range(0));
  platform::SqliteOptions options;
  options.sync = state.range(1) ? platform::SqliteSync::Full : platform::SqliteSync::Normal;
  std::atomic<int> asked{0};
  std::atomic<int> done{0};
  options.checkpointAsked = [&] { ++asked; };
  options.checkpointDone = [&] { ++done; };

  TempDir dir;
  {
    engine::StoreRegistry registry(platform::sqliteBackendFactory(dir.path(), options));
    engine::LocalStore& store = registry.open("PomvaleNew11");
    GameState game;
    game.setAll(store);
    if (!store.flush()) state.SkipWithError("first flush failed");

    std::string label =
        options.sync == platform::SqliteSync::Full ? "SQLite FULL" : "SQLite NORMAL";
    label += pace == kGamePace ? ", at the game's pace" : ", back to back";
    timeEach(
        state, label,
        [&] {
          if (pace == kGamePace) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (done < asked) {
              if (std::chrono::steady_clock::now() > giveUp) {
                state.SkipWithError("a checkpoint never finished");
                break;
              }
              std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
          }
          game.tick();
          store.set("gameTimeInSeconds", game.gameTimeInSeconds);
          store.set("ArObjStates", game.needs);
        },
        [&] {
          if (!store.flush()) state.SkipWithError("flush failed");
        });
    // The journal only grows during play, about a page per flush.
    std::error_code ec;
    const auto journal =
        fs::file_size(platform::sqliteStoreFile(dir.path(), "PomvaleNew11").string() + "-wal", ec);
    state.counters["journal_kib"] = ec ? 0.0 : static_cast<double>(journal) / 1024.0;
  }
  state.counters["checkpoints"] = static_cast<double>(done.load());
}
// Many flushes, so that the worst one covers dozens of checkpoints.
BENCHMARK(BM_StoreFlush)
    ->ArgNames({"backToBack", "fullSync"})
    ->Args({kGamePace, 0})
    ->Args({kBackToBack, 0})
    ->Iterations(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFlush)
    ->ArgNames({"backToBack", "fullSync"})
    ->Args({kGamePace, 1})
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The simple alternative: write the whole state to a copy and rename it over the file, with or
// without a disk sync before the rename.
bool saveWholeFile(const fs::path& file, const std::string& text, bool sync) {
  const std::string temporary = file.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (sync) ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok && std::rename(temporary.c_str(), file.c_str()) == 0;
}

// Each store figure is set against the JSON file that survives the same things. Without a
// sync, the rename survives a crash of the game, as SQLite NORMAL does (a power cut may lose
// the last saves of either); with one, each save survives a power cut too, as SQLite FULL.
const std::string kJsonLikeNormal = "JSON file, rename, no fsync";
const std::string kJsonLikeFull = "JSON file, fsync + rename";

void BM_WholeJsonFileBaseline(benchmark::State& state) {
  const bool sync = state.range(0) != 0;
  TempDir dir;
  const fs::path file = dir.path() / "PomvaleNew11.json";
  GameState game;
  Value whole = game.whole();
  if (!saveWholeFile(file, whole.dump(), sync)) state.SkipWithError("first save failed");
  timeEach(
      state, sync ? kJsonLikeFull : kJsonLikeNormal,
      [&] {
        game.tick();
        whole = game.whole();
      },
      [&] {
        if (!saveWholeFile(file, whole.dump(), sync)) state.SkipWithError("save failed");
      });
}
BENCHMARK(BM_WholeJsonFileBaseline)
    ->ArgNames({"fsync"})
    ->Arg(0)
    ->Iterations(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeJsonFileBaseline)
    ->ArgNames({"fsync"})
    ->Arg(1)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What the checks cost when the game starts: a save of the game's size opened and read, with
// the full integrity check and the write probe, as the game loads it.
void BM_StoreLoad(benchmark::State& state) {
  TempDir dir;
  {
    engine::StoreRegistry registry(platform::sqliteBackendFactory(dir.path()));
    GameState().setAll(registry.open("PomvaleNew11"));
    if (!registry.flushAll()) state.SkipWithError("first flush failed");
  }
  timeEach(
      state, "load the save (all checks)", [] {},
      [&] {
        engine::StoreRegistry registry(platform::sqliteBackendFactory(dir.path()));
        benchmark::DoNotOptimize(registry.open("PomvaleNew11").values().size());
      });
}
BENCHMARK(BM_StoreLoad)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The two checks SQLite offers, alone, on the same save.
void BM_SaveCheck(benchmark::State& state) {
  const bool full = state.range(0) != 0;
  TempDir dir;
  {
    engine::StoreRegistry registry(platform::sqliteBackendFactory(dir.path()));
    GameState().setAll(registry.open("PomvaleNew11"));
    if (!registry.flushAll()) state.SkipWithError("first flush failed");
  }
  sqlite3* db = nullptr;
  const fs::path file = platform::sqliteStoreFile(dir.path(), "PomvaleNew11");
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the save");
  }
  const char* sql = full ? "PRAGMA integrity_check" : "PRAGMA quick_check";
  timeEach(
      state, full ? "integrity_check alone" : "quick_check alone", [] {},
      [&] {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
          state.SkipWithError("check failed");
        }
      });
  sqlite3_close(db);
}
BENCHMARK(BM_SaveCheck)
    ->ArgNames({"full"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void printAgainst(const std::string& baseline, bool fullSync) {
  const auto& figures = results();
  auto found = figures.find(baseline);
  if (found == figures.end()) return;
  const Figures& base = found->second;
  std::printf(
      "\nAgainst the %s (median %.1f us, p99 %.1f us, worst %.1f us),\n"
      "the store at the same durability; times faster in brackets:\n",
      baseline.c_str(), base.medianUs, base.p99Us, base.worstUs);
  const std::string prefix = fullSync ? "SQLite FULL" : "SQLite NORMAL";
  for (const auto& [name, f] : figures) {
    if (name.rfind(prefix, 0) != 0) continue;
    std::printf(
        "  %-40s median %7.1f us (%6.1fx)  p99 %7.1f us (%6.1fx)  worst %8.1f us (%6.1fx)\n",
        name.c_str(), f.medianUs, base.medianUs / f.medianUs, f.p99Us, base.p99Us / f.p99Us,
        f.worstUs, base.worstUs / f.worstUs);
  }
}

void printComparison() {
  printAgainst(kJsonLikeNormal, /*fullSync=*/false);
  printAgainst(kJsonLikeFull, /*fullSync=*/true);
  const auto& figures = results();
  for (const char* check :
       {"quick_check alone", "integrity_check alone", "load the save (all checks)"}) {
    if (auto it = figures.find(check); it != figures.end()) {
      std::printf("\n%-28s median %7.1f us  worst %8.1f us", check, it->second.medianUs,
                  it->second.worstUs);
    }
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printComparison();
  return 0;
}
