#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/context.h"
#include "engine/video/video_node.h"
#include "platform/desktop/video/libav_video_service.h"

#ifdef POMVALE_INTRO_VIDEO

namespace {

// The film the build made plays in the game's video node from start to end,
// and its pictures change as it plays (it is not a still).
TEST(IntroVideoTest, PlaysInTheGameFromStartToEnd) {
  engine::Context context;
  platform::LibavVideoService videos(platform::LibavVideoService::Timing::GameTime);
  auto stream = videos.open(POMVALE_INTRO_VIDEO);
  ASSERT_TRUE(stream) << POMVALE_INTRO_VIDEO;
  // Lively and crisp, yet still a small download for the web build.
  EXPECT_LE(std::filesystem::file_size(POMVALE_INTRO_VIDEO), 900u * 1000);
  EXPECT_EQ(stream->width() * 3, stream->height() * 4);  // 4:3, the shape the game shows it in
  EXPECT_GE(stream->durationMs(), 10000);
  EXPECT_LE(stream->durationMs(), 20000);

  engine::VideoNode node(std::move(stream));
  int ends = 0;
  auto ended = node.onEnd([&] { ++ends; });
  node.play();
  context.clock().advance(4000);
  const auto early = node.buffer()->pixels();
  context.clock().advance(4000);
  EXPECT_NE(node.buffer()->pixels(), early);
  context.clock().advance(node.durationMs());
  EXPECT_EQ(ends, 1);
}

}  // namespace

#endif
