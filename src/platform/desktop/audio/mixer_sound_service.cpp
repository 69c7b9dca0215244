/*
 * Plays loaded sounds through SDL_mixer, with one mixer channel for each voice of the ledger.
 * start() claims a voice and returns a channel object; when the mixer finishes, its callback only
 * marks the voice in the ledger. collect() later frees such voices and queues their channels, and
 * pump() runs the end handlers, so handlers run on the thread that calls pump(). The service owns
 * Core, while channels hold it weakly and may outlive it.
 */
#include "platform/desktop/audio/mixer_sound_service.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/audio/sound_files.h"
#include "platform/desktop/audio/voice_ledger.h"

namespace platform {

class MixerChannel;

namespace {

// The mixer reports to one plain function; it reaches the open service here.
std::atomic<VoiceLedger*> openLedger{nullptr};
// The mixer's finish callback is one for the whole process, so a second service is refused until
// the first Core is destroyed.
bool serviceOpen = false;

// SDL_mixer may call this on its audio thread, where its own functions must not be called, so it
// does no more than mark the voice.
void onMixerFinished(int voice) {
  if (VoiceLedger* ledger = openLedger.load()) ledger->finished(voice);
}

struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

// MIX_MAX_VOLUME is 128, so a volume of 0.5 gives 64.
int mixerLevel(double volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Owns the opened device; closes it after everything played on it is freed.
struct Device {
  bool sdl = false;
  bool mixer = false;
  bool audio = false;
  // Undoes the steps of open() in reverse order, and only those whose flag was set, so an opening
  // that fails halfway is cleaned up too.
  ~Device() {
    if (audio) Mix_CloseAudio();
    if (mixer) Mix_Quit();
    if (sdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

}  // namespace

struct MixerSoundService::Core {
  struct Sound {
    ChunkPtr chunk;
    double lengthMs;
  };
  struct Voice {
    std::shared_ptr<MixerChannel> channel;
    ChunkPtr slice;  // the samples from the start offset on, borrowed from the sound
  };

  // voices takes its size from ledger, so ledger must stay declared before it: members are
  // initialized in the order of declaration.
  explicit Core(int voiceCount) : ledger(voiceCount), voices(ledger.voices()) {}
  ~Core();

  std::uint32_t frameBytes() const { return bytesPerFrame; }
  double framesToMs(std::uint64_t frames) const {
    return static_cast<double>(frames) * 1000.0 / rate;
  }
  void collect();
  void halt(MixerChannel& channel);

  Device device;  // first in, last out
  int rate = 0;
  std::uint32_t bytesPerFrame = 0;
  VoiceLedger ledger;
  std::map<std::string, Sound> sounds;
  std::vector<Voice> voices;
  // Ended on the mixer, not told yet.
  std::vector<std::shared_ptr<MixerChannel>> pendingEnds;
};

class MixerChannel : public engine::SoundChannel {
 public:
  MixerChannel(std::weak_ptr<MixerSoundService::Core> core, int voice, double startMs,
               double spanMs, int loops, double volume)
      : core_(std::move(core)),
        voice_(voice),
        startMs_(startMs),
        spanMs_(spanMs),
        loops_(loops),
        volume_(volume),
        startedMs_(nowMs()) {}

  int voice() const { return voice_; }
  // Gives up the voice but leaves the channel playing until pump() tells its end, so a stop() in
  // between can still cancel the notice.
  void leaveVoice() { voice_ = -1; }

  void stop() override {
    if (!playing_) return;
    // The voice must be halted before halted() forgets its number.
    if (auto core = core_.lock()) core->halt(*this);
    halted();
  }
  void halted() {
    // The position is read while playing_ is still true; afterwards positionMs() would only return
    // the old frozen value.
    frozenMs_ = positionMs();
    playing_ = false;
    voice_ = -1;
  }
  void ended() {
    frozenMs_ = startMs_ + spanMs_;
    playing_ = false;
    voice_ = -1;
    // Told last, so the handler already sees a stopped channel at its final position.
    notifyEnd();
  }

  void setVolume(double volume) override {
    // clamp() does not catch NaN, so it is turned into silence first.
    volume_ = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 1.0);
    // Without a voice only the value is kept; the mixer channel may already belong to another
    // sound.
    if (voice_ >= 0 && !core_.expired()) Mix_Volume(voice_, mixerLevel(volume_));
  }
  double volume() const override { return volume_; }
  bool playing() const override { return playing_; }

  double positionMs() const override {
    if (!playing_) return frozenMs_;
    // An empty span would make the fmod() below divide by zero.
    if (spanMs_ <= 0) return startMs_;
    const double elapsed = nowMs() - startedMs_;
    // A negative count repeats without end. Each pass starts again at the offset: start 200, span
    // 1000 and 2500 ms elapsed give 200 + 500 = 700.
    if (loops_ < 0) return startMs_ + std::fmod(elapsed, spanMs_);
    // loops counts the repeats after the first pass, so 2 means three passes.
    const double total = spanMs_ * (loops_ + 1);
    if (elapsed >= total) return startMs_ + spanMs_;
    return startMs_ + std::fmod(elapsed, spanMs_);
  }

 private:
  std::weak_ptr<MixerSoundService::Core> core_;
  int voice_;
  double startMs_;
  double spanMs_;
  int loops_;
  double volume_;
  double startedMs_;
  bool playing_ = true;
  double frozenMs_ = 0;
};

MixerSoundService::Core::~Core() {
  // Callers may still hold these channels, so they are frozen here and later calls on them no
  // longer reach for a voice.
  for (auto& voice : voices) {
    if (voice.channel) voice.channel->halted();
  }
  for (int v = 0; v < ledger.voices(); ++v) {
    if (ledger.busy(v)) ledger.release(v);
  }
  for (auto& channel : pendingEnds) channel->halted();
  if (device.audio) {
    // All playback stops here in the body, before the members with the samples are destroyed.
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);  // waits for a report in progress
  }
  openLedger.store(nullptr);
  serviceOpen = false;
}

void MixerSoundService::Core::collect() {
  // Ends are only queued here and not told, so start() and busyVoices() can free voices without
  // running a handler in the middle of their work.
  for (int v : ledger.collectEnded()) {
    Voice& voice = voices[static_cast<std::size_t>(v)];
    voice.slice.reset();  // the mixer is done with it
    voice.channel->leaveVoice();
    pendingEnds.push_back(std::move(voice.channel));
  }
}

void MixerSoundService::Core::halt(MixerChannel& channel) {
  const int v = channel.voice();
  if (v < 0) {
    // Ended already, its notice not told yet: a stop still wins.
    std::erase_if(pendingEnds, [&](const auto& c) { return c.get() == &channel; });
    return;
  }
  // Held until the function returns, so the slice's samples description outlives the mixer's use
  // of it in Mix_HaltChannel().
  Voice taken = std::move(voices[static_cast<std::size_t>(v)]);
  voices[static_cast<std::size_t>(v)] = Voice{};
  ledger.release(v);
  Mix_HaltChannel(v);  // reports the voice as finished: the ledger ignores it
}

std::unique_ptr<MixerSoundService> MixerSoundService::open(const std::filesystem::path& folder,
                                                           int voices) {
  if (serviceOpen) {
    std::fputs("sound: the mixer is already open\n", stderr);
    return nullptr;
  }
  auto core = std::make_shared<Core>(voices);
  Device& device = core->device;
  device.sdl = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!device.sdl) {
    std::fprintf(stderr, "sound: no audio (%s)\n", SDL_GetError());
    return nullptr;
  }
  device.mixer = true;
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    std::fprintf(stderr, "sound: no Ogg support (%s)\n", Mix_GetError());
  }
  // The final 0 allows no change of format: SDL converts if the hardware differs.
  device.audio = Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
  if (!device.audio) {
    std::fprintf(stderr, "sound: no audio device (%s)\n", Mix_GetError());
    return nullptr;
  }
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  core->rate = frequency;
  // Two channels of 16 bits make 4 bytes per frame.
  core->bytesPerFrame = static_cast<std::uint32_t>(channels * (SDL_AUDIO_BITSIZE(format) / 8));
  if (core->rate <= 0 || core->bytesPerFrame == 0) {
    std::fputs("sound: the audio device reports no format\n", stderr);
    return nullptr;
  }
  // The ledger's voice numbers are used directly as mixer channel numbers, so both counts must
  // agree.
  Mix_AllocateChannels(core->ledger.voices());

  std::error_code missing;
  if (!std::filesystem::is_directory(folder, missing)) {
    std::fprintf(stderr, "sound: no sounds folder at %s\n", folder.string().c_str());
  }
  for (const auto& [symbol, path] : engine::findSoundFiles(folder)) {
    // Loading converts the samples to the format of the open device, so it must come after the
    // opening. A file that fails is skipped and the others still load.
    ChunkPtr chunk(Mix_LoadWAV(path.string().c_str()));
    if (!chunk) {
      std::fprintf(stderr, "sound: %s cannot be loaded (%s)\n", path.string().c_str(),
                   Mix_GetError());
      continue;
    }
    // At 44100 Hz and 4 bytes per frame, 176400 bytes are 44100 frames, or 1000 ms.
    const double lengthMs = core->framesToMs(chunk->alen / core->bytesPerFrame);
    core->sounds.emplace(symbol, Core::Sound{std::move(chunk), lengthMs});
  }

  openLedger.store(&core->ledger);
  Mix_ChannelFinished(onMixerFinished);
  serviceOpen = true;
  return std::make_unique<MixerSoundService>(std::move(core));
}

MixerSoundService::MixerSoundService(std::shared_ptr<Core> core) : core_(std::move(core)) {}

MixerSoundService::~MixerSoundService() = default;

bool MixerSoundService::has(const std::string& symbol) const {
  return core_->sounds.count(symbol) > 0;
}

double MixerSoundService::lengthMs(const std::string& symbol) const {
  auto it = core_->sounds.find(symbol);
  return it == core_->sounds.end() ? 0 : it->second.lengthMs;
}

int MixerSoundService::voices() const {
  return core_->ledger.voices();
}

int MixerSoundService::busyVoices() const {
  // Voices that have ended but were not yet collected would otherwise still count as busy.
  core_->collect();
  return core_->ledger.busyCount();
}

void MixerSoundService::stopAll() {
  Core& core = *core_;
  for (auto& voice : core.voices) {
    // The copy keeps the channel alive, since halt() empties the voice that held it.
    if (auto channel = voice.channel) {
      core.halt(*channel);
      channel->halted();
    }
  }
  // Sounds that ended but were not yet told lose their notice as well.
  for (auto& channel : core.pendingEnds) channel->halted();
  core.pendingEnds.clear();
}

void MixerSoundService::pump() {
  auto core = core_;  // an end handler may close the service
  core->collect();
  // The list is moved out first because a handler may start or stop sounds, which changes
  // pendingEnds.
  auto ended = std::move(core->pendingEnds);
  core->pendingEnds.clear();
  for (auto& channel : ended) {
    // A handler earlier in this batch may have stopped this channel, and then its end is not told.
    if (channel->playing()) channel->ended();
  }
}

int MixerSoundService::mixerVoice(const engine::SoundChannel& channel) {
  auto* mixer = dynamic_cast<const MixerChannel*>(&channel);
  return mixer ? mixer->voice() : -1;
}

std::shared_ptr<engine::SoundChannel> MixerSoundService::start(const std::string& symbol,
                                                               double startMs, double volume,
                                                               int loops) {
  Core& core = *core_;
  auto sound = core.sounds.find(symbol);
  if (sound == core.sounds.end()) return nullptr;
  core.collect();  // a voice that ended meanwhile is free again
  const int v = core.ledger.claim();
  // Null means either an unknown symbol or no free voice.
  if (v < 0) return nullptr;

  // The mixer cannot seek in a loaded sound: play the samples from the offset on.
  Mix_Chunk* whole = sound->second.chunk.get();
  const std::uint32_t totalFrames = whole->alen / core.frameBytes();
  // The offset is cut to whole frames and to the sound's length: 250 ms at 44100 Hz is frame
  // 11025, or byte 44100 at 4 bytes per frame.
  const auto offsetFrames = static_cast<std::uint32_t>(
      std::min<double>(totalFrames, std::floor(startMs * core.rate / 1000.0)));
  const std::uint32_t offset = offsetFrames * core.frameBytes();
  const std::uint32_t remaining = (totalFrames - offsetFrames) * core.frameBytes();

  Core::Voice voice;
  Mix_Chunk* toPlay = whole;
  if (offset > 0 && remaining > 0) {
    // This wraps the samples without copying them, so the loaded sound must outlive the slice.
    voice.slice.reset(Mix_QuickLoad_RAW(whole->abuf + offset, remaining));
    if (!voice.slice) {
      core.ledger.release(v);
      return nullptr;
    }
    toPlay = voice.slice.get();
  }
  auto channel =
      std::make_shared<MixerChannel>(core_, v, core.framesToMs(offsetFrames),
                                     core.framesToMs(totalFrames - offsetFrames), loops, volume);
  voice.channel = channel;
  // Stored before playing starts, so that collect() finds the channel even if the sound ends at
  // once.
  core.voices[static_cast<std::size_t>(v)] = std::move(voice);
  if (remaining == 0) {
    core.ledger.finished(v);  // nothing left to hear: it ends at the next pump
    return channel;
  }
  // A mixer channel keeps the volume of its last play.
  Mix_Volume(v, mixerLevel(volume));
  // Loops follow the mixer's own convention: 0 plays once and -1 without end. On failure the voice
  // is emptied and released, or it would stay claimed.
  if (Mix_PlayChannel(v, toPlay, loops) < 0) {
    std::fprintf(stderr, "sound: %s cannot be played (%s)\n", symbol.c_str(), Mix_GetError());
    core.voices[static_cast<std::size_t>(v)] = Core::Voice{};
    core.ledger.release(v);
    return nullptr;
  }
  return channel;
}

}  // namespace platform
