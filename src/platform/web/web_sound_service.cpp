#include "platform/web/web_sound_service.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_files.h"

extern "C" {
void pomvale_audio_load(const char* symbol, const char* path);
int pomvale_audio_audible();
int pomvale_audio_running();
void pomvale_audio_play(int voice, const char* symbol, double startMs, double volume, int loops);
void pomvale_audio_stop(int voice);
void pomvale_audio_volume(int voice, double volume);
}

namespace platform::web {

// A play: its timing is a channel of the game clock's service, its sound a
// voice of the page's audio context.
class WebChannel : public engine::SoundChannel {
 public:
  WebChannel(WebSoundService& service, std::shared_ptr<engine::SoundChannel> timing, int voice)
      : service_(&service), timing_(std::move(timing)), voice_(voice) {
    ended_ = timing_->onEnd([this] { finish(); });
  }

  void stop() override {
    if (!timing_->playing()) return;
    timing_->stop();
    auto keep = silence();
  }
  void setVolume(double volume) override {
    timing_->setVolume(volume);
    pomvale_audio_volume(voice_, timing_->volume());
  }
  double volume() const override { return timing_->volume(); }
  double positionMs() const override { return timing_->positionMs(); }
  bool playing() const override { return timing_->playing(); }

  // The service is going: silent, no notice, the service is not touched.
  void halt() {
    service_ = nullptr;
    ended_.reset();
    pomvale_audio_stop(voice_);
  }

 private:
  void finish() {
    // The service may hold the last reference: kept until the notice is out.
    auto keep = silence();
    notifyEnd();
  }
  // Silences the voice; the service forgets the channel and hands over its
  // reference to it.
  std::shared_ptr<WebChannel> silence() {
    pomvale_audio_stop(voice_);
    return service_ ? service_->release(this) : nullptr;
  }

  WebSoundService* service_;
  std::shared_ptr<engine::SoundChannel> timing_;
  int voice_;
  engine::Subscription ended_;
};

WebSoundService::WebSoundService(engine::Clock& clock, const std::filesystem::path& folder,
                                 int voices)
    : timing_(clock, voices) {
  timing_.loadFolder(folder);
  for (const auto& [symbol, path] : engine::findSoundFiles(folder))
    if (timing_.has(symbol)) pomvale_audio_load(symbol.c_str(), path.c_str());
}

WebSoundService::~WebSoundService() {
  stopAll();
}

bool WebSoundService::audible() {
  return pomvale_audio_audible() != 0;
}

bool WebSoundService::running() {
  return pomvale_audio_running() != 0;
}

std::shared_ptr<engine::SoundChannel> WebSoundService::start(const std::string& symbol,
                                                             double startMs, double volume,
                                                             int loops) {
  auto timing = timing_.play(symbol, startMs, volume, loops);
  if (!timing) return nullptr;  // unknown, or every voice is busy
  const int voice = nextVoice_++;
  auto channel = std::make_shared<WebChannel>(*this, timing, voice);
  if (timing->playing()) {
    active_.push_back(channel);
    pomvale_audio_play(voice, symbol.c_str(), timing->positionMs(), timing->volume(), loops);
  }
  return channel;
}

std::shared_ptr<WebChannel> WebSoundService::release(WebChannel* channel) {
  auto it = std::find_if(active_.begin(), active_.end(),
                         [channel](const auto& c) { return c.get() == channel; });
  if (it == active_.end()) return nullptr;
  auto kept = std::move(*it);
  active_.erase(it);
  return kept;
}

void WebSoundService::stopAll() {
  auto stopping = std::move(active_);
  active_.clear();
  timing_.stopAll();
  for (auto& channel : stopping) channel->halt();
}

void WebSoundService::pump() {
  // Ends come on the clock; the record of plays is only for tests.
  timing_.clearPlays();
}

}  // namespace platform::web
