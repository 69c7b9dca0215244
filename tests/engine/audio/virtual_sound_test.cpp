/*
 * Tests the virtual sound service on a clock that the tests advance by hand, so ends and positions
 * can be compared with exact times. A call to play takes a free voice and returns a channel, or
 * null when it cannot; the voice is freed when the sound ends or is stopped, and only an end calls
 * the onEnd notices. The service also logs the requests in plays(), refused ones included. The
 * last test takes sound lengths from WAV files instead of addSound.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/sound_files.h"
#include "engine/audio/test_sounds.h"
#include "engine/audio/virtual_sound_service.h"
#include "engine/core/context.h"

using engine::SoundChannel;
using engine::VirtualSoundService;

namespace {

class VirtualSoundTest : public ::testing::Test {
 protected:
  VirtualSoundTest() {
    sounds.addSound("click", 1000);
    sounds.addSound("bgWelcome", 400);
  }

  // Counts a channel's end notices and the clock time of the last one.
  struct EndWatch {
    int count = 0;
    double atMs = -1;
    engine::Subscription sub;
  };
  // The callback writes through a raw pointer, so the watch lives on the heap, where its address
  // stays the same when the unique_ptr is returned. It also holds the subscription, so the caller
  // must keep it for as long as ends should be counted.
  std::unique_ptr<EndWatch> watch(SoundChannel& channel) {
    auto w = std::make_unique<EndWatch>();
    w->sub = channel.onEnd([this, raw = w.get()] {
      ++raw->count;
      raw->atMs = clock.nowMs();
    });
    return w;
  }

  // The order of these members matters: clock refers into ctx and sounds is built on clock, so
  // they are created in this order and destroyed in reverse.
  engine::Context ctx;
  engine::Clock& clock = ctx.clock();
  // Three voices, so a fourth sound at the same time is refused.
  VirtualSoundService sounds{clock, 3};
};

// The end is a clock time: playAtMs + (1000 - startMs) * (loops + 1). With an offset of 250 and 2
// loops, played at 10, that is 10 + 750 * 3 = 2260. An offset past the end leaves nothing to play,
// so the end equals playAtMs.
struct EndCase {
  const char* what;
  double playAtMs;
  double startMs;
  int loops;
  double endsAtMs;
};

class VirtualSoundEndTest : public VirtualSoundTest,
                            public ::testing::WithParamInterface<EndCase> {};

TEST_P(VirtualSoundEndTest, EndsExactlyWhenTheRestOfTheSoundHasPlayed) {
  const EndCase& c = GetParam();
  clock.advance(c.playAtMs);
  auto channel = sounds.play("click", c.startMs, 1, c.loops);
  ASSERT_NE(channel, nullptr);
  auto ended = watch(*channel);

  // Played at 123 and ending at 873, this steps 749999 microseconds. For the offset past the end
  // the step is -1 and the channel still counts as playing: its notice waits for the next advance,
  // which leaves time to subscribe after play.
  clock.advanceUs(static_cast<std::int64_t>(c.endsAtMs * 1000) - clock.nowUs() - 1);
  EXPECT_EQ(ended->count, 0) << "one microsecond early";
  EXPECT_TRUE(channel->playing());
  clock.advance(5000);
  EXPECT_EQ(ended->count, 1);
  // Although the clock was moved 5000 ms in one step, it reads the exact end time while the notice
  // runs.
  EXPECT_DOUBLE_EQ(ended->atMs, c.endsAtMs);
  EXPECT_FALSE(channel->playing());
  EXPECT_DOUBLE_EQ(channel->positionMs(), 1000);
  EXPECT_EQ(sounds.busyVoices(), 0);
}

INSTANTIATE_TEST_SUITE_P(Offsets, VirtualSoundEndTest,
                         ::testing::Values(EndCase{"whole", 0, 0, 0, 1000},
                                           EndCase{"fromOffset", 0, 250, 0, 750},
                                           EndCase{"playedLater", 123, 250, 0, 873},
                                           EndCase{"loopsRestartAtTheOffset", 10, 250, 2, 2260},
                                           EndCase{"offsetPastTheEnd", 40, 1500, 0, 40}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(VirtualSoundTest, PositionCountsFromTheOffsetAndWrapsWhenLooping) {
  auto once = sounds.play("click", 250);
  // Loops of -1 repeat for good. Each round runs from the offset to the end, here 600 to 1000, so
  // it lasts 400 ms.
  auto looping = sounds.play("click", 600, 1, -1);
  clock.advance(300);
  EXPECT_DOUBLE_EQ(once->positionMs(), 550);
  EXPECT_DOUBLE_EQ(looping->positionMs(), 900);  // 600 + 300 mod 400
  clock.advance(3600000);
  EXPECT_TRUE(looping->playing()) << "looping for good never ends";
}

TEST_F(VirtualSoundTest, NoChannelWhenEveryVoiceIsBusyOrTheSymbolIsUnknown) {
  std::vector<std::shared_ptr<SoundChannel>> held;
  for (int i = 0; i < 3; ++i) held.push_back(sounds.play("click"));
  for (auto& c : held) ASSERT_NE(c, nullptr);
  EXPECT_EQ(sounds.busyVoices(), 3);
  EXPECT_EQ(sounds.play("bgWelcome"), nullptr);
  EXPECT_EQ(sounds.play("nothingLikeThis"), nullptr);

  held[1]->stop();  // a stopped voice is free again
  // The returned channel is dropped at once, yet the sound plays on and keeps its voice, so the
  // next request is refused.
  EXPECT_NE(sounds.play("bgWelcome"), nullptr);
  EXPECT_EQ(sounds.play("bgWelcome"), nullptr);
  clock.advance(400);  // the one not kept ends and frees its voice
  EXPECT_NE(sounds.play("bgWelcome"), nullptr);

  // Indexes count requests, not channels: 3 and 6 were refused for lack of a voice, 4 for its
  // unknown symbol.
  ASSERT_EQ(sounds.plays().size(), 8u);
  const std::vector<bool> granted{true, true, true, false, false, true, false, true};
  for (std::size_t i = 0; i < granted.size(); ++i) {
    EXPECT_EQ(sounds.plays()[i].gotChannel, granted[i]) << "play " << i;
  }
  EXPECT_EQ(sounds.plays()[4].symbol, "nothingLikeThis");
  EXPECT_DOUBLE_EQ(sounds.plays()[7].atMs, 400);
}

TEST_F(VirtualSoundTest, AStopIsNotAnEnd) {
  auto channel = sounds.play("click", 100);
  auto ended = watch(*channel);
  clock.advance(300);
  channel->stop();
  EXPECT_FALSE(channel->playing());
  // The position freezes where the stop came, at 100 + 300 = 400.
  EXPECT_DOUBLE_EQ(channel->positionMs(), 400);
  clock.advance(5000);
  EXPECT_EQ(ended->count, 0);
  EXPECT_DOUBLE_EQ(channel->positionMs(), 400);

  auto other = sounds.play("click");
  auto otherEnded = watch(*other);
  sounds.stopAll();
  clock.advance(5000);
  EXPECT_EQ(otherEnded->count, 0);
  EXPECT_EQ(sounds.busyVoices(), 0);
}

TEST_F(VirtualSoundTest, EveryPlayHasItsOwnVolume) {
  auto quiet = sounds.play("click", 0, 0.3);
  auto plain = sounds.play("click");
  // Volumes are clamped to the range 0 to 1, so 1.7 becomes 1 and the -2 below becomes 0.
  auto loud = sounds.play("bgWelcome", 0, 1.7);
  EXPECT_DOUBLE_EQ(quiet->volume(), 0.3);
  EXPECT_DOUBLE_EQ(plain->volume(), 1) << "a volume never carries over to the next play";
  EXPECT_DOUBLE_EQ(loud->volume(), 1);
  quiet->setVolume(-2);
  EXPECT_DOUBLE_EQ(quiet->volume(), 0);
  ASSERT_EQ(sounds.plays().size(), 3u);
  // The log keeps the volume given to play; the later setVolume does not change it.
  EXPECT_DOUBLE_EQ(sounds.plays()[0].volume, 0.3);
  EXPECT_DOUBLE_EQ(sounds.plays()[1].volume, 1);
}

TEST_F(VirtualSoundTest, TheEndNoticeMayRestartTheSoundOnItsOwnVoice) {
  VirtualSoundService one(clock, 1);
  one.addSound("bgWelcome", 400);
  std::shared_ptr<SoundChannel> music = one.play("bgWelcome");
  std::vector<double> restarts;
  engine::Subscription sub;
  // A std::function, because the callback has to name itself to subscribe again. It replaces both
  // music and sub while it is being called, so the service must cope with losing the channel and
  // the subscription during a notice.
  std::function<void()> restart = [&] {
    restarts.push_back(clock.nowMs());
    // With a single voice this succeeds only if the ended sound has freed it before the notice
    // goes out. Each restart plays 400 - 10 = 390 ms, giving 400, 790 and 1180; the next end,
    // 1570, lies past the 1200 advanced.
    music = one.play("bgWelcome", 10);  // drops the channel whose notice this is
    if (music) sub = music->onEnd(restart);
  };
  sub = music->onEnd(restart);
  clock.advance(1200);
  EXPECT_EQ(restarts, (std::vector<double>{400, 790, 1180}));
}

TEST_F(VirtualSoundTest, ChannelsStaySafeWhenTheServiceGoes) {
  auto service = std::make_unique<VirtualSoundService>(clock);
  service->addSound("over", 500);
  auto channel = service->play("over", 0, 0.5);
  auto ended = watch(*channel);
  clock.advance(200);
  // Destroying the service acts like a stop: the position stays at 200 and the remaining 300 ms
  // bring no notice.
  service.reset();
  EXPECT_FALSE(channel->playing());
  EXPECT_DOUBLE_EQ(channel->positionMs(), 200);
  channel->setVolume(0.2);
  channel->stop();
  clock.advance(1000);
  EXPECT_EQ(ended->count, 0);
}

// Lengths come from the files' headers, whatever the format of the samples.
TEST(SoundFilesTest, ReadsLengthsFromWavHeaders) {
  test::TempFolder folder;
  // Length is frames divided by rate: 22050 / 44100 and 11025 / 22050 are both 500 ms, and 441 /
  // 44100 is 10 ms.
  test::writeWav(folder / "click.wav", 22050);
  test::writeWav(folder / "shower.wav", 11025, 22050, 2, 8, true);
  test::writeWav(folder / "over.WAV", 441, 44100, 2, 16);
  std::ofstream(folder / "hippo_sound.wav") << "not a sound at all, just words";
  std::ofstream(folder / "notes.txt") << "ignored";

  engine::Context ctx;
  VirtualSoundService sounds(ctx.clock());
  // The result counts the sounds loaded, not the files: the text posing as a WAV and the .txt are
  // passed over, and the upper-case .WAV is accepted.
  EXPECT_EQ(sounds.loadFolder(folder.path()), 3);
  EXPECT_DOUBLE_EQ(sounds.lengthMs("click"), 500);
  EXPECT_DOUBLE_EQ(sounds.lengthMs("shower"), 500);
  EXPECT_DOUBLE_EQ(sounds.lengthMs("over"), 10);
  EXPECT_FALSE(sounds.has("hippo_sound"));
  EXPECT_FALSE(sounds.has("notes"));
  // An unknown symbol has length 0, so has() is what tells it from a sound.
  EXPECT_DOUBLE_EQ(sounds.lengthMs("hippo_sound"), 0);
  EXPECT_EQ(sounds.loadFolder(folder / "missing"), 0);
}

}  // namespace
