#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/subscription.h"

namespace engine {

// One sound being played. The service keeps a playing channel alive on its own,
// so a caller may drop it and the sound still plays to its end; a caller that
// keeps it may use it safely after the sound ended or the service went away.
class SoundChannel {
 public:
  virtual ~SoundChannel() = default;
  SoundChannel(const SoundChannel&) = delete;
  SoundChannel& operator=(const SoundChannel&) = delete;

  // Silences the sound for good. A stop is not an end: no end notice follows.
  virtual void stop() = 0;
  // 0 (silent) to 1 (as recorded); takes effect at once.
  virtual void setVolume(double volume) = 0;
  virtual double volume() const = 0;
  // Where the sound is, in ms from the start of the recording (a start offset
  // counts, a loop starts again from it).
  virtual double positionMs() const = 0;
  // True from the play until the natural end or a stop.
  virtual bool playing() const = 0;

  // The natural end of the sound (after its last loop), on the main thread.
  [[nodiscard]] Subscription onEnd(std::function<void()> handler) {
    return ended_.connect(std::move(handler));
  }

 protected:
  SoundChannel() = default;
  // The implementation keeps the channel alive while it calls this.
  void notifyEnd() { ended_.emit(); }

 private:
  Signal<> ended_;
};

// The game's sounds, by symbol: every <symbol>.wav or <symbol>.ogg of the
// sounds folder, played on a fixed number of voices.
class SoundService {
 public:
  static constexpr int kDefaultVoices = 16;

  virtual ~SoundService() = default;
  SoundService(const SoundService&) = delete;
  SoundService& operator=(const SoundService&) = delete;

  // Plays `symbol` from `startMs` at `volume` (0..1), then `loops` more times
  // from the same start (-1: until stopped). Null means "no channel": the
  // symbol is unknown or every voice is busy. The volume is the play's own,
  // whatever an earlier play on the same voice used.
  std::shared_ptr<SoundChannel> play(const std::string& symbol, double startMs = 0,
                                     double volume = 1, int loops = 0);

  virtual bool has(const std::string& symbol) const = 0;
  // 0 for an unknown symbol.
  virtual double lengthMs(const std::string& symbol) const = 0;
  virtual int voices() const = 0;
  virtual int busyVoices() const = 0;
  // Stops every channel (no end notices).
  virtual void stopAll() = 0;
  // Delivers the end notices that arrived since the last call. The main loop
  // calls it once per frame; a service whose ends come on the clock has
  // nothing to do here.
  virtual void pump() {}

 protected:
  SoundService() = default;
  // Arguments already in range: startMs >= 0, volume in 0..1, loops >= -1.
  virtual std::shared_ptr<SoundChannel> start(const std::string& symbol, double startMs,
                                              double volume, int loops) = 0;
};

}  // namespace engine
