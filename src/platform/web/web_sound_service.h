#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_service.h"
#include "engine/audio/virtual_sound_service.h"
#include "engine/time/clock.h"

namespace platform::web {

class WebChannel;

// The game's sounds through Web Audio. Each WAV of the folder is decoded once
// by the browser. Browsers only let a page make sound after the player's
// first gesture (a press, a key): a play asked for before that is silent, and
// a play never waits for the browser. Either way, when a play ends, how far
// it is and how many voices are busy come from the game clock, exactly as in
// a headless run, so the game's own timing never depends on the audio device:
// the end notice of a play comes on the main thread as the clock passes its
// end, and a stop is not an end.
class WebSoundService : public engine::SoundService {
 public:
  WebSoundService(engine::Clock& clock, const std::filesystem::path& folder,
                  int voices = kDefaultVoices);
  ~WebSoundService() override;

  bool has(const std::string& symbol) const override { return timing_.has(symbol); }
  double lengthMs(const std::string& symbol) const override { return timing_.lengthMs(symbol); }
  int voices() const override { return timing_.voices(); }
  int busyVoices() const override { return timing_.busyVoices(); }
  void stopAll() override;
  void pump() override;

  // Whether the browser lets the page make sound yet.
  static bool audible();
  // The page's audio context is playing now: unlocked, and the tab is shown.
  static bool running();

 protected:
  std::shared_ptr<engine::SoundChannel> start(const std::string& symbol, double startMs,
                                              double volume, int loops) override;

 private:
  friend class WebChannel;
  std::shared_ptr<WebChannel> release(WebChannel* channel);

  engine::VirtualSoundService timing_;
  int nextVoice_ = 1;
  // Playing channels, kept alive while they play whoever else holds them.
  std::vector<std::shared_ptr<WebChannel>> active_;
};

}  // namespace platform::web
