#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_service.h"
#include "engine/time/clock.h"

namespace engine {

// Sounds without a device, for tests and the headless runner: each channel
// ends on the game clock exactly (length - start) x (loops + 1) after its
// play, and every play is recorded. The clock must outlive the service.
class VirtualSoundService : public SoundService {
 public:
  // One call of play, granted a channel or not.
  struct Play {
    std::string symbol;
    double startMs;
    double volume;
    int loops;
    double atMs;  // clock time of the call
    bool gotChannel;
  };

  explicit VirtualSoundService(Clock& clock, int voices = kDefaultVoices);
  ~VirtualSoundService() override;

  // Learns the length of every sound of the folder; returns how many it read.
  int loadFolder(const std::filesystem::path& folder);
  // Adds (or replaces) a sound of a known length.
  void addSound(const std::string& symbol, double lengthMs);

  const std::vector<Play>& plays() const;
  void clearPlays();

  bool has(const std::string& symbol) const override;
  double lengthMs(const std::string& symbol) const override;
  int voices() const override;
  int busyVoices() const override;
  void stopAll() override;

  struct State;

 protected:
  std::shared_ptr<SoundChannel> start(const std::string& symbol, double startMs, double volume,
                                      int loops) override;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
