/*
 * Runs the desktop mixer service against real SDL_mixer voices and small WAV files written for
 * each test. The tests start plays through the service, then look both at the channel and at the
 * mixer voice behind it. End notices come out of pump(), so a test subscribes after play() and
 * pumps before it counts them. Only one service can be open at a time, which is why those that
 * reopen it reset the old one first.
 */
#include "platform/desktop/audio/mixer_sound_service.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_files.h"
#include "engine/audio/test_sounds.h"

using platform::MixerSoundService;

namespace {

// The mixer on SDL's dummy driver: a real audio thread, no sound card.
class MixerSoundTest : public ::testing::Test {
 protected:
  // An ASSERT that fails here makes the test body be skipped, so the tests can use the service
  // without a null check.
  void SetUp() override {
    // The last argument 0 leaves a driver already chosen in the environment in place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Length is frames over rate: 5 * 44100 frames last 5000 ms, 11025 at 22050 Hz last 500 ms,
    // and 441 last 10 ms.
    test::writeWav(folder / "bgWelcome.wav", 5 * 44100);     // long enough never to end here
    test::writeWav(folder / "shower.wav", 11025, 22050, 2);  // the mixer converts it
    test::writeWav(folder / "click.wav", 441);
    sounds = MixerSoundService::open(folder.path(), 3);
    ASSERT_NE(sounds, nullptr);
  }

  // A volume of -1 asks without setting. The channel must still have its voice: mixerVoice gives
  // -1 after a stop, which SDL_mixer takes to mean all channels.
  static int voiceVolume(const engine::SoundChannel& channel) {
    return Mix_Volume(MixerSoundService::mixerVoice(channel), -1);
  }

  // Declared before the service, so it is destroyed after it.
  test::TempFolder folder;
  std::unique_ptr<MixerSoundService> sounds;
};

TEST_F(MixerSoundTest, LoadsTheFolderAtTheDeviceRate) {
  EXPECT_TRUE(sounds->has("bgWelcome"));
  EXPECT_FALSE(sounds->has("hippo_sound"));
  EXPECT_DOUBLE_EQ(sounds->lengthMs("bgWelcome"), 5000);
  EXPECT_NEAR(sounds->lengthMs("shower"), 500, 0.1);
  EXPECT_DOUBLE_EQ(sounds->lengthMs("click"), 10);
  EXPECT_EQ(MixerSoundService::open(folder.path()), nullptr) << "one mixer per process";
}

TEST_F(MixerSoundTest, NoChannelWhenEveryVoiceIsBusyOrTheSymbolIsUnknown) {
  std::vector<std::shared_ptr<engine::SoundChannel>> held;
  for (int i = 0; i < 3; ++i) held.push_back(sounds->play("bgWelcome"));
  for (auto& c : held) ASSERT_NE(c, nullptr);
  EXPECT_EQ(sounds->busyVoices(), 3);
  EXPECT_EQ(sounds->play("bgWelcome"), nullptr);
  EXPECT_EQ(sounds->play("hippo_sound"), nullptr);
  held[2]->stop();
  // The voice is given up by the stop itself, with no pump in between, so the next play finds it
  // free.
  EXPECT_EQ(MixerSoundService::mixerVoice(*held[2]), -1);
  EXPECT_NE(sounds->play("bgWelcome"), nullptr);
}

TEST_F(MixerSoundTest, EveryPlaySetsItsVoiceVolume) {
  auto quiet = sounds->play("bgWelcome", 0, 0.25);
  ASSERT_NE(quiet, nullptr);
  // Noted before the stop, after which the channel no longer tells its voice.
  const int voice = MixerSoundService::mixerVoice(*quiet);
  EXPECT_EQ(voiceVolume(*quiet), MIX_MAX_VOLUME / 4);
  quiet->stop();
  auto plain = sounds->play("bgWelcome");
  ASSERT_EQ(MixerSoundService::mixerVoice(*plain), voice) << "the same voice again";
  // SDL_mixer keeps a voice's volume from one sound to the next, so the quarter volume set above
  // would linger if a play did not set its own.
  EXPECT_EQ(voiceVolume(*plain), MIX_MAX_VOLUME);
  plain->setVolume(0.5);
  EXPECT_EQ(voiceVolume(*plain), MIX_MAX_VOLUME / 2);
  EXPECT_DOUBLE_EQ(plain->volume(), 0.5);
}

TEST_F(MixerSoundTest, AStartOffsetPlaysTheRestOfTheSamples) {
  auto whole = sounds->play("bgWelcome");
  auto rest = sounds->play("bgWelcome", 1000);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(rest, nullptr);
  const Mix_Chunk* wholeChunk = Mix_GetChunk(MixerSoundService::mixerVoice(*whole));
  const Mix_Chunk* restChunk = Mix_GetChunk(MixerSoundService::mixerVoice(*rest));
  ASSERT_NE(wholeChunk, nullptr);
  ASSERT_NE(restChunk, nullptr);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  // Bytes in a second of the device's format: at 44100 Hz, stereo and 16 bits, 44100 * 2 * 16 / 8
  // = 176400.
  const auto oneSecond = static_cast<Uint32>(rate * channels * SDL_AUDIO_BITSIZE(format) / 8);
  EXPECT_EQ(wholeChunk->alen - restChunk->alen, oneSecond);
  EXPECT_EQ(restChunk->abuf, wholeChunk->abuf + oneSecond) << "a slice, not a copy";
  EXPECT_GE(rest->positionMs(), 1000);
  // The audio thread runs in real time, so the position is only bounded: not before the offset,
  // and less than a second past it.
  EXPECT_LT(rest->positionMs(), 2000);
}

TEST_F(MixerSoundTest, AStopIsNotAnEnd) {
  auto channel = sounds->play("bgWelcome", 200);
  int ends = 0;
  auto sub = channel->onEnd([&] { ++ends; });
  const int voice = MixerSoundService::mixerVoice(*channel);
  channel->stop();
  EXPECT_EQ(Mix_Playing(voice), 0);
  EXPECT_FALSE(channel->playing());
  // A notice wrongly queued by the stop would come out here, so the count means something only
  // after the pump.
  sounds->pump();
  EXPECT_EQ(ends, 0);

  auto other = sounds->play("bgWelcome");
  auto otherSub = other->onEnd([&] { ++ends; });
  sounds->stopAll();
  sounds->pump();
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(sounds->busyVoices(), 0);
}

TEST_F(MixerSoundTest, NothingLeftToPlayEndsAtTheNextPumpNotDuringThePlay) {
  // The offset of 50 ms is past the sound's 10 ms. The play still gives a channel, and holding its
  // end back until the pump lets the caller subscribe first.
  auto channel = sounds->play("click", 50);
  ASSERT_NE(channel, nullptr);
  int ends = 0;
  auto sub = channel->onEnd([&] { ++ends; });
  EXPECT_EQ(ends, 0);
  sounds->pump();
  EXPECT_EQ(ends, 1);
  sounds->pump();
  EXPECT_EQ(ends, 1);
  // The position stops at the sound's length, not at the offset asked for.
  EXPECT_DOUBLE_EQ(channel->positionMs(), 10);
}

TEST_F(MixerSoundTest, AStopStillWinsOverAnEndNotToldYet) {
  auto channel = sounds->play("click", 50);
  int ends = 0;
  auto sub = channel->onEnd([&] { ++ends; });
  EXPECT_EQ(sounds->busyVoices(), 0) << "the end is seen, its notice waits for the pump";
  // Between the end and its notice the voice is already free while the channel still counts as
  // playing, so a stop in that gap can cancel the notice.
  EXPECT_TRUE(channel->playing());
  channel->stop();
  sounds->pump();
  EXPECT_EQ(ends, 0);
}

// The one place real time passes: the end comes from the mixer's own thread.
// The ordering rules behind it are covered by the ledger's tests.
TEST_F(MixerSoundTest, AnEndOnTheAudioThreadIsToldByThePumpOnce) {
  auto channel = sounds->play("click");
  int ends = 0;
  auto sub = channel->onEnd([&] { ++ends; });
  // The limit only keeps a lost end from hanging the test; the sound itself lasts 10 ms.
  const Uint64 limit = SDL_GetTicks64() + 5000;
  while (ends == 0 && SDL_GetTicks64() < limit) {
    SDL_Delay(1);
    sounds->pump();
  }
  EXPECT_EQ(ends, 1);
  sounds->pump();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(channel->playing());
  EXPECT_EQ(sounds->busyVoices(), 0);
}

TEST_F(MixerSoundTest, ChannelsStaySafeWhenTheServiceGoes) {
  auto channel = sounds->play("bgWelcome");
  int ends = 0;
  auto sub = channel->onEnd([&] { ++ends; });
  // The channel outlives its service. From here on its calls must do without the mixer, and losing
  // the service counts as a stop, so no end is told.
  sounds.reset();
  EXPECT_FALSE(channel->playing());
  channel->setVolume(0.3);
  channel->stop();
  EXPECT_EQ(ends, 0);
  sounds = MixerSoundService::open(folder.path(), 3);
  EXPECT_NE(sounds, nullptr) << "the mixer can open again";
}

// The headless runner reads lengths from the files' headers; the mixer decodes
// them. Both must agree, for WAV and for Ogg.
TEST_F(MixerSoundTest, HeaderLengthsAgreeWithTheDecodedSounds) {
  const std::string ogg = (folder / "over.ogg").string();
  const std::string command =
      "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:"
      "duration=0.75 -c:a libvorbis '" +
      ogg + "'";
  // Needs an ffmpeg with libvorbis on the path. The quotes keep a folder name with spaces as one
  // argument.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Assigning the new service directly would call open() while the old one still lived, and that
  // gives null.
  sounds.reset();
  sounds = MixerSoundService::open(folder.path(), 3);
  ASSERT_NE(sounds, nullptr);
  for (const auto& [symbol, path] : engine::findSoundFiles(folder.path())) {
    auto info = engine::readSoundFileInfo(path);
    ASSERT_TRUE(info) << symbol;
    // The tolerance is about two samples at 44100 Hz, each lasting some 0.023 ms.
    EXPECT_NEAR(info->lengthMs(), sounds->lengthMs(symbol), 0.05) << symbol;
  }
  EXPECT_NEAR(sounds->lengthMs("over"), 750, 0.05);
}

}  // namespace
