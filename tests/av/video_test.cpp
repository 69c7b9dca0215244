/*
 * Plays small H.264 files, made by the ffmpeg command line, through the libav video service and
 * the engine's video node. Stream tests ask for the picture due at a given millisecond and look at
 * the pixels; node tests move an engine clock and read the node's buffer, position and end signal.
 * A game-time stream answers a call to present at once, while the real-time tests call
 * waitForPicture before they expect a new picture. The tests share one folder of files, which the
 * suite's set-up has to fill before a test opens anything.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/test_sounds.h"
#include "engine/core/context.h"
#include "engine/video/video_node.h"
#include "platform/desktop/video/libav_video_service.h"

using platform::LibavVideoService;
using Timing = platform::LibavVideoService::Timing;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Colours come back through YUV: close, not equal.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected) {
  // Goes through the four bytes, alpha included, and allows each to be off by 10. Against kRed,
  // 0xFFF50000 passes (255 - 245 = 10) and 0xFFF40000 fails (11).
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > 10) {
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

// For the 64 x 48 videos this reads pixel (32, 24). One pixel is enough, since each picture in
// colours.mp4 is a single flat colour.
std::uint32_t centre(const engine::PixelBuffer& buffer) {
  return buffer.getPixel32(buffer.width() / 2, buffer.height() / 2);
}

// Has to return void, because ASSERT_EQ leaves the function with a plain return. A failed command
// is recorded as a fatal failure but ends this helper alone, so the set-up goes on to its next
// step.
void ffmpeg(const std::string& arguments) {
  const std::string command = "ffmpeg -v error -y " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Little videos made once for the whole suite.
class VideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come first: path() dereferences folder, and the commands below are built with it.
    folder = new test::TempFolder;
    // Red for 0.3 s, green for 0.3 s, blue for 0.4 s, at 10 pictures a second.
    ffmpeg(
        "-f lavfi -i color=c=red:s=64x48:r=10:d=0.3 -f lavfi -i color=c=lime:s=64x48:r=10:d=0.3"
        " -f lavfi -i color=c=blue:s=64x48:r=10:d=0.4"
        " -filter_complex '[0][1][2]concat=n=3:v=1:a=0,format=yuv420p[v]' -map '[v]'"
        " -c:v libx264 '" +
        path("colours.mp4") + "'");
    // Thirty pictures of a moving pattern. The tests below that expect new pixels on every tick
    // depend on neighbours being different.
    ffmpeg("-f lavfi -i testsrc=size=64x48:rate=30 -t 1 -pix_fmt yuv420p -c:v libx264 '" +
           path("testsrc.mp4") + "'");
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static std::string path(const std::string& name) { return (*folder / name).string(); }

  // Static, because googletest makes a new fixture object for each test while the files are made
  // once.
  static test::TempFolder* folder;
};
test::TempFolder* VideoTest::folder = nullptr;

TEST_F(VideoTest, OpensWithTheVideosSizeAndLength) {
  for (Timing timing : {Timing::GameTime, Timing::RealTime}) {
    auto stream = LibavVideoService(timing).open(path("colours.mp4"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->width(), 64);
    EXPECT_EQ(stream->height(), 48);
    // 0.3 + 0.3 + 0.4 s, in milliseconds.
    EXPECT_DOUBLE_EQ(stream->durationMs(), 1000);
  }
}

TEST_F(VideoTest, InGameTimeTheLastPictureDueIsShown) {
  auto stream = LibavVideoService(Timing::GameTime).open(path("colours.mp4"));
  ASSERT_NE(stream, nullptr);
  // Starts opaque black, so a present that returned true without drawing would fail the check for
  // red.
  engine::PixelBuffer target(64, 48, false, 0xFF000000);
  struct Step {
    double ms;
    std::uint32_t colour;
    bool changes;
  };
  // Pictures start every 100 ms. At 299 the one from 200 is shown and the one from 100 is skipped;
  // 599.9 is still green, since blue starts at 600. At 650 nothing new is due, so present returns
  // false. At 999 the picture from 900 counts as a change although it is blue like the last, and
  // past the end that picture stays.
  const Step steps[] = {{0, kRed, true},       {299, kRed, true},   {300, kGreen, true},
                        {599.9, kGreen, true}, {600, kBlue, true},  {650, kBlue, false},
                        {999, kBlue, true},    {5000, kBlue, false}};
  for (const Step& step : steps) {
    EXPECT_EQ(stream->present(step.ms, target), step.changes) << step.ms << " ms";
    EXPECT_TRUE(near(centre(target), step.colour)) << step.ms << " ms";
  }
  // After a rewind the first picture counts as new again, although the stream had already reached
  // its end.
  stream->rewind();
  EXPECT_TRUE(stream->present(0, target));
  EXPECT_TRUE(near(centre(target), kRed));
}

TEST_F(VideoTest, InGameTimeEveryRunShowsTheSamePictures) {
  LibavVideoService service(Timing::GameTime);
  auto first = service.open(path("testsrc.mp4"));
  auto second = service.open(path("testsrc.mp4"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  engine::PixelBuffer a(64, 48, false), b(64, 48, false);
  std::vector<std::uint32_t> previous;
  for (std::uint64_t tick = 0; tick < 30; ++tick) {
    // The clock counts microseconds and present takes milliseconds. The 30 ticks of the game clock
    // fall on the 30 pictures of the file.
    const double ms = static_cast<double>(engine::Clock::frameTimeUs(tick)) / 1000.0;
    first->present(ms, a);
    second->present(ms, b);
    EXPECT_EQ(a.pixels(), b.pixels()) << ms << " ms";
    // On tick 0 previous is still empty, so the comparison starts to mean something from tick 1.
    EXPECT_NE(a.pixels(), previous) << "tick " << tick << " shows a new picture";
    previous = a.pixels();
  }
}

// A 30 fps video on the 30 Hz game clock: one new picture on every tick.
TEST_F(VideoTest, ANodeShowsEachPictureOnItsOwnFrameTick) {
  engine::Context ctx;
  engine::VideoNode node(LibavVideoService(Timing::GameTime).open(path("testsrc.mp4")));
  node.play();
  ASSERT_NE(node.buffer(), nullptr);
  // play() has already shown the first picture, so ticks 1 to 29 bring the other 29. An increase
  // of exactly one rules out both a missed picture and a second write on the same tick.
  for (int tick = 1; tick < 30; ++tick) {
    const std::uint64_t before = node.buffer()->version();
    ctx.clock().advanceToNextFrame();
    EXPECT_EQ(node.buffer()->version(), before + 1) << "tick " << tick;
  }
}

TEST_F(VideoTest, ANodeFollowsTheClockAndEndsOnceAtTheEnd) {
  engine::Context ctx;
  engine::Clock& clock = ctx.clock();
  // The clock is moved before play, so video time has to count from the play and not from the
  // clock's zero: the end is due at 250 + 1000 = 1250 ms.
  clock.advance(250);
  engine::VideoNode node(LibavVideoService(Timing::GameTime).open(path("colours.mp4")));
  ASSERT_TRUE(node.hasVideo());
  EXPECT_EQ(node.width(), 64);
  EXPECT_DOUBLE_EQ(node.durationMs(), 1000);
  std::vector<double> ends;
  auto sub = node.onEnd([&] { ends.push_back(clock.nowMs()); });

  node.play();
  ASSERT_NE(node.buffer(), nullptr);
  EXPECT_TRUE(near(centre(*node.buffer()), kRed)) << "the first picture at once";
  clock.advance(400);
  EXPECT_TRUE(near(centre(*node.buffer()), kGreen));
  // Stops one microsecond short of the end, at 1,249,999 us, where the last picture must show and
  // no end may have been told.
  clock.advanceUs(1'250'000 - clock.nowUs() - 1);
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(near(centre(*node.buffer()), kBlue));
  clock.advance(5000);
  // The clock jumped 5000 ms in one call, yet the handler read 1250: it ran with the clock at the
  // moment the end was due, and ran once.
  EXPECT_EQ(ends, std::vector<double>{1250});
  EXPECT_FALSE(node.playing());
  EXPECT_DOUBLE_EQ(node.positionMs(), 1000);

  const double replayMs = clock.nowMs();
  node.play();  // a replay starts over
  EXPECT_TRUE(near(centre(*node.buffer()), kRed));
  clock.advance(2000);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_DOUBLE_EQ(ends[1], replayMs + 1000);
}

TEST_F(VideoTest, AStoppedNodeHoldsItsPictureAndNeverEnds) {
  engine::Context ctx;
  engine::VideoNode node(LibavVideoService(Timing::GameTime).open(path("colours.mp4")));
  int ends = 0;
  auto sub = node.onEnd([&] { ++ends; });
  node.play();
  // 450 ms is inside the green part. The clock then passes the time at which the end would have
  // come.
  ctx.clock().advance(450);
  node.stop();
  ctx.clock().advance(5000);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(near(centre(*node.buffer()), kGreen));
  EXPECT_DOUBLE_EQ(node.positionMs(), 450);
}

TEST_F(VideoTest, AMissingOrBrokenFileGivesNoPictureAndNoEnd) {
  // The temporary streams close at the end of their statements, so the contents are on disk before
  // a file is opened below.
  std::ofstream(path("garbage.mp4")) << std::string(4096, 'x');
  std::ofstream(path("empty.mp4"));
  {
    std::ifstream whole(path("colours.mp4"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // ffmpeg by default writes an MP4's index, the moov box, after the picture data, so the first
    // half of the file has none.
    std::ofstream(path("cut.mp4"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  engine::Context ctx;
  for (const char* name : {"missing.mp4", "garbage.mp4", "empty.mp4", "cut.mp4"}) {
    for (Timing timing : {Timing::GameTime, Timing::RealTime}) {
      EXPECT_EQ(LibavVideoService(timing).open(path(name)), nullptr) << name;
    }
    // The node is given a null stream here, and playing it must leave it without buffer, bounds or
    // end.
    engine::VideoNode node(LibavVideoService(Timing::GameTime).open(path(name)));
    int ends = 0;
    auto sub = node.onEnd([&] { ++ends; });
    node.play();
    ctx.clock().advance(10000);
    EXPECT_FALSE(node.hasVideo());
    EXPECT_FALSE(node.playing());
    EXPECT_EQ(node.buffer(), nullptr) << name;
    EXPECT_TRUE(node.ownBounds().empty()) << name;
    EXPECT_EQ(ends, 0) << name;
  }
}

// Real time decodes on a worker: wait for it (bounded) before each look.
TEST_F(VideoTest, InRealTimeReadyPicturesAreSwappedIn) {
  auto stream = LibavVideoService(Timing::RealTime).open(path("colours.mp4"));
  ASSERT_NE(stream, nullptr);
  engine::PixelBuffer target(64, 48, false, 0xFF000000);
  // A generous bound, so that a stuck worker fails the test instead of hanging it.
  const auto limit = std::chrono::seconds(10);
  ASSERT_TRUE(LibavVideoService::waitForPicture(*stream, 0, limit));
  EXPECT_TRUE(stream->present(0, target));
  EXPECT_TRUE(near(centre(target), kRed));
  // Jumps over the pictures between 0 and 600 ms; the one due at 650 is blue.
  ASSERT_TRUE(LibavVideoService::waitForPicture(*stream, 650, limit));
  EXPECT_TRUE(stream->present(650, target));
  EXPECT_TRUE(near(centre(target), kBlue));
  EXPECT_FALSE(stream->present(650, target)) << "nothing new is due";

  stream->rewind();
  // The rewind sends the worker back to the start, so the first picture has to be waited for
  // again.
  ASSERT_TRUE(LibavVideoService::waitForPicture(*stream, 0, limit));
  EXPECT_TRUE(stream->present(0, target));
  EXPECT_TRUE(near(centre(target), kRed));
  stream->rewind();
  stream.reset();  // while the worker is busy: it must stop cleanly
}

}  // namespace
