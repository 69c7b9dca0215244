// How long saving the game takes, against the simple alternative of rewriting one JSON file.
//
// The state is shaped like the game's: six need records of about fifteen fields and the list
// of chosen animals. Each flush is one second of play: the clock moves and one need changes.
// Every flush is timed on its own, so the median and the 99th percentile are exact.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/store/local_store.h"
#include "engine/store/sqlite_backend.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pomvale-store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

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

struct GameState {
  Value needs = Value::array();
  Value chosenAnimals = {"elephant", "girafe", "lion", "panda", "zebre", "hippopotame"};
  std::int64_t gameTimeInSeconds = 108000;

  GameState() {
    for (int i = 0; i < 6; ++i) needs.push_back(needRecord(i));
  }

  // One second of play: the clock ticks and one need moves.
  int tick() {
    ++gameTimeInSeconds;
    const int changed = static_cast<int>(gameTimeInSeconds % 6);
    Value& need = needs[static_cast<std::size_t>(changed)];
    need["niveau"] = static_cast<double>(gameTimeInSeconds % 100) / 100.0;
    need["derniereVisite"] = gameTimeInSeconds;
    return changed;
  }

  Value whole() const {
    return {{"ArObjStates", needs},
            {"chosenAnimals", chosenAnimals},
            {"gameTimeInSeconds", gameTimeInSeconds}};
  }
};

struct Figures {
  double medianUs = 0;
  double p99Us = 0;
};
std::map<std::string, Figures>& results() {
  static std::map<std::string, Figures> figures;
  return figures;
}

// Runs `prepare` then times `save` once per iteration; reports median, p99 and worst as
// counters. Only the save is timed: changing the state is the game's own work.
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
  Figures figures{at(0.5), at(0.99)};
  state.counters["median_us"] = figures.medianUs;
  state.counters["p99_us"] = figures.p99Us;
  state.counters["max_us"] = samplesUs.back();
  results()[label] = figures;
}

enum Layout { kOneKeyForAllNeeds, kOneKeyPerNeed };

// Args: layout, and 1 for synchronous=FULL (a disk sync on every flush).
void BM_StoreFlush(benchmark::State& state) {
  const auto layout = static_cast<Layout>(state.range(0));
  const auto sync = state.range(1) ? engine::SqliteSync::Full : engine::SqliteSync::Normal;
  TempDir dir;
  engine::StoreRegistry registry(engine::sqliteBackendFactory(dir.path(), sync));
  engine::LocalStore& store = registry.open("PomvaleNew11");
  GameState game;
  auto storeNeed = [&](int index) {
    if (layout == kOneKeyForAllNeeds) {
      store.set("ArObjStates", game.needs);
    } else {
      store.set("ArObjStates/" + std::to_string(index),
                game.needs[static_cast<std::size_t>(index)]);
    }
  };
  for (int i = 0; i < 6; ++i) storeNeed(i);
  store.set("chosenAnimals", game.chosenAnimals);
  store.set("gameTimeInSeconds", game.gameTimeInSeconds);
  if (!store.flush()) state.SkipWithError("first flush failed");

  std::string label = layout == kOneKeyPerNeed ? "one key per need" : "ArObjStates as one key";
  label += sync == engine::SqliteSync::Full ? ", synchronous=FULL" : ", synchronous=NORMAL";
  timeEach(
      state, label,
      [&] {
        const int changed = game.tick();
        store.set("gameTimeInSeconds", game.gameTimeInSeconds);
        storeNeed(changed);
      },
      [&] {
        if (!store.flush()) state.SkipWithError("flush failed");
      });
}
BENCHMARK(BM_StoreFlush)
    ->ArgNames({"perNeedKeys", "fullSync"})
    ->Args({kOneKeyForAllNeeds, 0})
    ->Args({kOneKeyPerNeed, 0})
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFlush)
    ->ArgNames({"perNeedKeys", "fullSync"})
    ->Args({kOneKeyForAllNeeds, 1})
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The usual safe way to save a whole state as one file: write a copy, sync it, rename it over.
bool saveWholeFile(const fs::path& file, const std::string& text) {
  const std::string temporary = file.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok && std::rename(temporary.c_str(), file.c_str()) == 0;
}

const std::string kBaseline = "whole JSON file";

void BM_WholeJsonFileBaseline(benchmark::State& state) {
  TempDir dir;
  const fs::path file = dir.path() / "PomvaleNew11.json";
  GameState game;
  Value whole = game.whole();
  if (!saveWholeFile(file, whole.dump())) state.SkipWithError("first save failed");
  timeEach(
      state, kBaseline,
      [&] {
        game.tick();
        whole = game.whole();
      },
      [&] {
        if (!saveWholeFile(file, whole.dump())) state.SkipWithError("save failed");
      });
}
BENCHMARK(BM_WholeJsonFileBaseline)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void printComparison() {
  const auto& figures = results();
  auto baseline = figures.find(kBaseline);
  if (baseline == figures.end()) return;
  std::printf(
      "\nAgainst rewriting the whole state as one JSON file (median %.1f us, p99 %.1f us):\n",
      baseline->second.medianUs, baseline->second.p99Us);
  for (const auto& [name, f] : figures) {
    if (name == kBaseline) continue;
    std::printf("  %-40s median %7.1f us (%5.1fx faster)  p99 %7.1f us (%5.1fx faster)\n",
                name.c_str(), f.medianUs, baseline->second.medianUs / f.medianUs, f.p99Us,
                baseline->second.p99Us / f.p99Us);
  }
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
