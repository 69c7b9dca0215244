/*
 * Shows a play button until a click builds the video and lays a dim rectangle over it. A press on
 * that rectangle reports the screen as ready to the model's main object, at most once. toDelete
 * drops the listeners before it ends the video and releases the nodes.
 */
#include "game/veiw/Screens/VideoPlayerScreen.h"

#include "game/GameAssets.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/veiw/Screens/VideoPlayer.h"

namespace game {

VideoPlayerScreen::VideoPlayerScreen() : playBotton_(createClip("videoPlayStartBottMc")) {
  name = "videoScreen";
  playBotton_->name = "playBotton";
  playBotton_->x = PomvaleModel::ORIGINAL_WIDTH / 2;
  playBotton_->y = 451;
  playBotton_->buttonMode = true;
  playBotton_->mouseChildren = false;
  addChild(playBotton_);
  subs_ +=
      playBotton_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) { play(); });
}

VideoPlayerScreen::~VideoPlayerScreen() = default;

void VideoPlayerScreen::play() {
  if (video_) return;  // the button stays under the video; a second start is ignored
  video_ = std::make_shared<VideoPlayer>(*this);
  addChild(video_);
  bigButton_ = std::make_shared<engine::Shape>();
  bigButton_->name = "bigButton";
  bigButton_->graphics().beginFill(0x000000);
  // Half the canvas each way, so a quarter of its area. It is added after the video and so lies
  // above it and takes the press there.
  bigButton_->graphics().drawRect(0, 0, PomvaleModel::ORIGINAL_WIDTH / 2.0,
                                  PomvaleModel::ORIGINAL_HEIGHT / 2.0);
  bigButton_->alpha = 0.3;
  addChild(bigButton_);
  subs_ += bigButton_->onPointer(engine::events::kPointerDown,
                                 [this](engine::PointerEvent&) { bigButtonPress(); });
}

// The flag is set before the call, so a repeat that arrives while screenReady is still running is
// dropped too.
void VideoPlayerScreen::bigButtonPress() {
  if (reported_) return;
  reported_ = true;
  if (auto* main = PomvaleModel::getInstance().main) main->screenReady(PomvaleModel::VIDEO_SCREEN);
}

void VideoPlayerScreen::toDelete() {
  subs_.clear();
  if (video_) video_->toDelete();
  removeChildren();
  video_.reset();
  bigButton_.reset();
}

}  // namespace game
