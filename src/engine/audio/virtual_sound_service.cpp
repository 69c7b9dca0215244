/*
 * Plays sounds without a device by scheduling each channel's end on the game clock. A play is
 * recorded first; if the symbol has a length and a voice is free, its channel joins the shared
 * State's active list and is armed. That list keeps playing channels alive, and its size is the
 * number of busy voices. Channels point back to State weakly, so no ownership cycle forms and one
 * that outlives the service can tell it is gone. Only a natural end sends a notice; stop, stopAll
 * and the service's destructor just halt.
 */
#include "engine/audio/virtual_sound_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/sound_files.h"

namespace engine {

class VirtualChannel;

struct VirtualSoundService::State {
  Clock* clock;
  int voices;
  std::map<std::string, double> lengths;
  std::vector<std::shared_ptr<VirtualChannel>> active;
  std::vector<Play> plays;
};

// A play on the game clock.
class VirtualChannel : public SoundChannel {
 public:
  VirtualChannel(std::weak_ptr<VirtualSoundService::State> service, Clock& clock, double startMs,
                 double lengthMs, double volume, int loops)
      : service_(std::move(service)),
        clock_(clock),
        startMs_(std::min(startMs, lengthMs)),
        spanMs_(lengthMs - startMs_),
        loops_(loops),
        volume_(volume),
        startedUs_(clock.nowUs()) {}

  // Separate from the constructor: the end task needs the shared owner.
  void arm(const std::shared_ptr<VirtualChannel>& self) {
    // An empty span has nothing to loop either: it ends at once.
    if (loops_ < 0 && spanMs_ > 0) return;
    // A 1000 ms sound started at 400 with 2 loops has a span of 600 and ends after 600 x 3 = 1800
    // ms. An empty span gives 0 for every loop count, -1 included.
    const double totalMs = spanMs_ * (loops_ + 1);
    // The task holds no ownership, so a pending end does not keep a dropped channel alive.
    std::weak_ptr<VirtualChannel> weak = self;
    endTask_ = clock_.scheduleAt(startedUs_ + std::llround(totalMs * 1000.0), [weak] {
      if (auto channel = weak.lock()) channel->finish();
    });
  }

  void stop() override {
    if (!playing_) return;
    halt();
    if (auto service = service_.lock()) std::erase(service->active, shared());
  }
  // The service is going: silence without a notice, the service is not touched.
  void halt() {
    // Read before playing_ turns false: after that, positionMs returns frozenMs_ itself.
    frozenMs_ = positionMs();
    playing_ = false;
    endTask_.reset();
  }

  void setVolume(double volume) override {
    volume_ = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 1.0);
  }
  double volume() const override { return volume_; }
  bool playing() const override { return playing_; }

  double positionMs() const override {
    if (!playing_) return frozenMs_;
    const double elapsed = static_cast<double>(clock_.nowUs() - startedUs_) / 1000.0;
    if (spanMs_ <= 0) return startMs_;
    if (loops_ != 0) {
      const double total = spanMs_ * (loops_ + 1);
      // An endless play must skip this test: with loops -1 the total is 0, which would pin the
      // position to the end.
      if (loops_ > 0 && elapsed >= total) return startMs_ + spanMs_;
      // With start 400 and span 600, 1500 ms elapsed leaves 300 into the current loop, so the
      // position is 700.
      return startMs_ + std::fmod(elapsed, spanMs_);
    }
    return startMs_ + std::min(elapsed, spanMs_);
  }

 private:
  // Finds the owning pointer of this channel in the active list; null once the service is gone or
  // the channel has left the list.
  std::shared_ptr<VirtualChannel> shared() {
    auto service = service_.lock();
    if (!service) return nullptr;
    for (auto& c : service->active) {
      if (c.get() == this) return c;
    }
    return nullptr;
  }

  void finish() {
    auto keep = shared();  // the service may hold the last reference
    frozenMs_ = startMs_ + spanMs_;
    playing_ = false;
    // The voice is freed before the notice goes out, so an end handler can already play another
    // sound on it.
    if (auto service = service_.lock()) std::erase(service->active, keep);
    notifyEnd();
  }

  std::weak_ptr<VirtualSoundService::State> service_;
  Clock& clock_;
  double startMs_;
  // Must stay declared after startMs_, whose clamped value initializes it; that keeps the span
  // from going negative.
  double spanMs_;
  int loops_;
  double volume_;
  std::int64_t startedUs_;
  bool playing_ = true;
  double frozenMs_ = 0;
  Subscription endTask_;
};

VirtualSoundService::VirtualSoundService(Clock& clock, int voices)
    : state_(std::make_shared<State>(State{&clock, std::max(voices, 0), {}, {}, {}})) {}

VirtualSoundService::~VirtualSoundService() {
  for (auto& channel : state_->active) channel->halt();
}

int VirtualSoundService::loadFolder(const std::filesystem::path& folder) {
  int loaded = 0;
  for (const auto& [symbol, path] : findSoundFiles(folder)) {
    if (auto info = readSoundFileInfo(path)) {
      state_->lengths[symbol] = info->lengthMs();
      ++loaded;
    } else {
      std::fprintf(stderr, "sound: %s is not a sound we can read\n", path.string().c_str());
    }
  }
  return loaded;
}

void VirtualSoundService::addSound(const std::string& symbol, double lengthMs) {
  // A negative or NaN length becomes 0, and such a sound ends at the clock time it was played.
  state_->lengths[symbol] = std::max(0.0, lengthMs);
}

const std::vector<VirtualSoundService::Play>& VirtualSoundService::plays() const {
  return state_->plays;
}
void VirtualSoundService::clearPlays() {
  state_->plays.clear();
}

bool VirtualSoundService::has(const std::string& symbol) const {
  return state_->lengths.count(symbol) > 0;
}

double VirtualSoundService::lengthMs(const std::string& symbol) const {
  auto it = state_->lengths.find(symbol);
  return it == state_->lengths.end() ? 0 : it->second;
}

int VirtualSoundService::voices() const {
  return state_->voices;
}
int VirtualSoundService::busyVoices() const {
  return static_cast<int>(state_->active.size());
}

void VirtualSoundService::stopAll() {
  // The list is moved to a local first, which keeps the channels alive while they are halted.
  auto stopping = std::move(state_->active);
  state_->active.clear();
  for (auto& channel : stopping) channel->halt();
}

std::shared_ptr<SoundChannel> VirtualSoundService::start(const std::string& symbol, double startMs,
                                                         double volume, int loops) {
  State& s = *state_;
  auto length = s.lengths.find(symbol);
  const bool granted = length != s.lengths.end() && busyVoices() < s.voices;
  s.plays.push_back(Play{symbol, startMs, volume, loops, s.clock->nowMs(), granted});
  if (!granted) return nullptr;
  auto channel =
      std::make_shared<VirtualChannel>(state_, *s.clock, startMs, length->second, volume, loops);
  // Listed before arming, because finish looks the channel up in this list.
  s.active.push_back(channel);
  channel->arm(channel);
  return channel;
}

}  // namespace engine
