#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/inspector.h"
#include "engine/core/random.h"
#include "engine/time/clock.h"

namespace engine {

class AssetLibrary;
class SoundService;
class Stage;
class StoreRegistry;
class VideoService;
class Tweens;
class Services;

// What is alive in the running game, for dumps and round-trip checks: a screen
// built and torn down must bring every figure back to where it was.
struct LiveCounts {
  std::size_t tweens = 0;
  std::size_t timers = 0;  // clock tasks pending: timers, delays, tween starts and ends
  std::size_t frameHandlers = 0;
  std::int64_t subscriptions = 0;
  int voices = 0;  // sounds playing
  bool operator==(const LiveCounts&) const = default;
};

// The runtime services of one running game: its clock, random source, tweens,
// stage and stores. Constructing a context makes it the current one until it is
// destroyed (the previous one then comes back), so each test builds its own
// world and components reach it without anything handed down the tree.
class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  static Context& current();
  static bool exists();

  Clock& clock() { return clock_; }
  Random& random() { return random_; }
  Tweens& tweens() { return *tweens_; }
  Inspector& inspector() { return inspector_; }
  LiveCounts liveCounts() const;

  // Set by whoever owns them (the app, the runner or a test fixture).
  Stage* stage() const { return stage_; }
  void setStage(Stage* stage) { stage_ = stage; }
  StoreRegistry* stores() const { return stores_; }
  void setStores(StoreRegistry* stores) { stores_ = stores; }
  // Null when the platform has none: every play then gets no channel.
  SoundService* sounds() const { return sounds_; }
  void setSounds(SoundService* sounds) { sounds_ = sounds; }
  // Where the application's own files are (the intro video, say).
  const std::string& filesDir() const { return filesDir_; }
  void setFilesDir(std::string dir) { filesDir_ = std::move(dir); }
  // The game's art by symbol; null in tests that need none.
  AssetLibrary* assets() const { return assets_; }
  void setAssets(AssetLibrary* assets) { assets_ = assets; }
  VideoService* videos() const { return videos_; }
  void setVideos(VideoService* videos) { videos_ = videos; }

 private:
  Clock clock_;
  Random random_;
  Inspector inspector_;
  std::unique_ptr<Tweens> tweens_;
  Stage* stage_ = nullptr;
  StoreRegistry* stores_ = nullptr;
  SoundService* sounds_ = nullptr;
  VideoService* videos_ = nullptr;
  AssetLibrary* assets_ = nullptr;
  std::string filesDir_ = ".";
  Context* previous_;
  Subscription liveInDumps_;
};

}  // namespace engine
