#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/sound_service.h"

namespace platform {

// The game's sounds on the sound card, through SDL_mixer: one mixer channel
// per voice, start offsets by playing a slice of the loaded samples, and the
// mixer's finished reports (audio thread) turned into end notices by `pump`.
class MixerSoundService : public engine::SoundService {
 public:
  // Opens the audio device and loads every sound of the folder. Null, with the
  // reason on stderr, when there is no device or another one is open (the
  // mixer is one per process); the game can then run on a VirtualSoundService,
  // silent but with its ends on time.
  static std::unique_ptr<MixerSoundService> open(const std::filesystem::path& folder,
                                                 int voices = kDefaultVoices);
  ~MixerSoundService() override;

  bool has(const std::string& symbol) const override;
  double lengthMs(const std::string& symbol) const override;
  int voices() const override;
  int busyVoices() const override;
  void stopAll() override;
  void pump() override;

  // The mixer channel a channel of this service plays on; -1 once it is over
  // or for any other channel.
  static int mixerVoice(const engine::SoundChannel& channel);

  struct Core;
  explicit MixerSoundService(std::shared_ptr<Core> core);

 protected:
  std::shared_ptr<engine::SoundChannel> start(const std::string& symbol, double startMs,
                                              double volume, int loops) override;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace platform
