#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/shape.h"

namespace game {

class VideoPlayer;

// The intro video's screen: a play button, then the video, over which a dim
// corner (the closing area) ends it. The end of the video or the closing
// area reports "video_screen".
class VideoPlayerScreen : public engine::Node {
 public:
  VideoPlayerScreen();
  ~VideoPlayerScreen() override;

  void bigButtonPress();
  void toDelete();

  const std::shared_ptr<engine::Clip>& playBotton() const { return playBotton_; }
  const std::shared_ptr<VideoPlayer>& video() const { return video_; }
  const std::shared_ptr<engine::Shape>& bigButton() const { return bigButton_; }

 private:
  void play();

  std::shared_ptr<engine::Clip> playBotton_;
  std::shared_ptr<VideoPlayer> video_;
  std::shared_ptr<engine::Shape> bigButton_;
  engine::SubscriptionBag subs_;
  bool reported_ = false;
};

}  // namespace game
