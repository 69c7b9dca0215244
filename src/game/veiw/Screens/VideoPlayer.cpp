/*
 * Plays one video from the files directory and treats its end like a press on the screen's closing
 * area. Two scales work together: picture_ is stretched to the default size, and vid_ fits that
 * box to the stage. Without a playable video the layout still happens, but no end is ever
 * reported.
 */
#include "game/veiw/Screens/VideoPlayer.h"

#include "engine/core/context.h"
#include "engine/video/video_service.h"
#include "game/NumberRules.h"
#include "game/PomvaleModel.h"
#include "game/veiw/Screens/VideoPlayerScreen.h"

namespace game {

VideoPlayer::VideoPlayer(VideoPlayerScreen& prevObj) : prevObj_(prevObj) {
  auto& context = engine::Context::current();
  std::unique_ptr<engine::VideoStream> stream;
  if (auto* videos = context.videos()) stream = videos->open(context.filesDir() + "/" + FILE_NAME);
  picture_ = std::make_shared<engine::VideoNode>(std::move(stream));
  picture_->smoothing = true;
  // The picture fills the node's default size, whatever the video's own.
  if (picture_->hasVideo()) {
    picture_->scaleX = kDefaultWidth / picture_->width();
    picture_->scaleY = kDefaultHeight / picture_->height();
  }
  vid_ = std::make_shared<engine::Node>();
  vid_->name = "vid";
  vid_->addChild(picture_);
  addChild(vid_);
  onMetaData();
  // A missing or broken file never ends: the closing area is the way on.
  if (picture_->hasVideo()) {
    ended_ = picture_->onEnd([this] { prevObj_.bigButtonPress(); });
    picture_->play();
  }
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::onMetaData() {
  wasResize();
}

void VideoPlayer::wasResize() {
  constexpr double w = PomvaleModel::ORIGINAL_WIDTH, h = PomvaleModel::ORIGINAL_HEIGHT;
  vid_->scaleX = vid_->scaleY = 1;
  // The smaller of the two ratios wins, so the whole box stays visible: a 4:3 box on a wider stage
  // is fitted by height and centred between side bands.
  double s = w / kDefaultWidth;
  if (kDefaultHeight * s > h) s = h / kDefaultHeight;
  vid_->scaleX = vid_->scaleY = s;
  vid_->x = roundHalfUp((w - kDefaultWidth * s) / 2);
  vid_->y = roundHalfUp((h - kDefaultHeight * s) / 2);
}

void VideoPlayer::toDelete() {
  // The end listener goes first, so that stopping the picture cannot call back into the screen.
  ended_.reset();
  if (picture_) picture_->stop();
  removeChildren();
  picture_.reset();
}

}  // namespace game
