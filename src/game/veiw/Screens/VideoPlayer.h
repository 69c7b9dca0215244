#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "engine/video/video_node.h"

namespace game {

class VideoPlayerScreen;

// Plays the intro video "video.mp4" from the application's files on a video
// node (our platforms have no hardware video plane). The node has the
// platform's default size of 320 x 240 and shows the video stretched to it; it
// is then fitted to the canvas, which makes a 4:3 area whatever the file.
class VideoPlayer : public engine::Node {
 public:
  static constexpr const char* FILE_NAME = "video.mp4";
  static constexpr double kDefaultWidth = 320;
  static constexpr double kDefaultHeight = 240;

  explicit VideoPlayer(VideoPlayerScreen& prevObj);
  ~VideoPlayer() override;

  // Fits the video node to the canvas (the stream's metadata arrived).
  void onMetaData();
  void wasResize();
  void toDelete();

  // The fitted video area: the node that carries the picture.
  const std::shared_ptr<engine::Node>& vid() const { return vid_; }
  bool hasVideo() const { return picture_ && picture_->hasVideo(); }

 private:
  VideoPlayerScreen& prevObj_;
  std::shared_ptr<engine::Node> vid_;
  std::shared_ptr<engine::VideoNode> picture_;
  engine::Subscription ended_;
};

}  // namespace game
