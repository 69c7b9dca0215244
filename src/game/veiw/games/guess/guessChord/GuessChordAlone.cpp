/*
 * Runs the pairs board as a game of its own, in a loop of dealing, winning, showing the picture
 * and dealing again. The constructor fills the shared model first, because the board reads its
 * layout from there. Input opens when the board reports itself complete; a win starts a timed
 * wait, then the picture fades in, and a tap leads back to deal(). Both the next deal and the
 * final teardown go through dropBoard, so what belongs to one round has to be released there.
 */
#include "game/veiw/games/guess/guessChord/GuessChordAlone.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/PomvaleModel.h"
#include "game/veiw/games/guess/guessChord/GuessChordSettings.h"
#include "game/veiw/games/guess/guessChord/events/SlicerEvent.h"
#include "game/veiw/games/guess/guessChord/model/GuessChordModel.h"
#include "game/veiw/games/guess/guessChord/rotator/RotatorBase.h"

namespace game {

namespace {
engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}
// The care scene the hub dims, seen as a calm warm wall.
constexpr std::uint32_t kBackdrop = 0x6b4a35;
}  // namespace

GuessChordAlone::GuessChordAlone() {
  configureGuessChordModel();
  auto backdrop = std::make_shared<engine::Shape>();
  backdrop->name = "backdrop";
  backdrop->graphics().beginFill(kBackdrop);
  backdrop->graphics().drawRect(0, 0, PomvaleModel::ORIGINAL_WIDTH, PomvaleModel::ORIGINAL_HEIGHT);
  backdrop->graphics().endFill();
  addChild(backdrop);

  host_ = std::make_shared<engine::Node>();
  host_->name = "host";
  host_->x = GuessChordSettings::HOST_X;
  host_->y = GuessChordSettings::HOST_Y;
  host_->scaleX = host_->scaleY = GuessChordSettings::HOST_SCALE;
  addChild(host_);
  inspection_ =
      engine::Context::current().inspector().add("cards", [this] { return inspectorView(); });
}

GuessChordAlone::~GuessChordAlone() {
  toDelete();
}

void GuessChordAlone::deal() {
  dropBoard();
  ++deals_;
  slicer_ = std::make_shared<Slicer>(*this);
  host_->addChildAt(slicer_, 0);
  // Subscribed before toCreate, so a completion report sent while the board is still being built
  // is not missed.
  subs_ += slicer_->on(SlicerEvent::SLICER_CREATE_COMPLETE, [this](engine::Event&) {
    if (slicer_) slicer_->toEnabled(true);
  });
  slicer_->toCreate();
}

void GuessChordAlone::userWasWn() {
  // The last two cards fade by themselves; the picture comes once they have.
  tweens().add(weak_from_this(), {}, {.time = RotatorBase::DELETE_VIZ_TIME, .onComplete = [this] {
                                        showFinishedPicture();
                                      }});
}

void GuessChordAlone::showFinishedPicture() {
  auto& model = GuessChordModel::getInstance();
  picture_ = std::make_shared<engine::Bitmap>(model.slicePic);
  picture_->name = "finishedPicture";
  picture_->mouseEnabled = false;  // a tap anywhere on the board deals again
  picture_->alpha = 0;
  host_->addChild(picture_);
  tweens().add(picture_, {{"alpha", 1}},
               {.time = PICTURE_FADE_IN,
                .transition = engine::Ease::OutQuad,
                .onComplete = [this] { waitForTap(); },
                .owner = weak_from_this()});
}

void GuessChordAlone::waitForTap() {
  // Reached only when the fade-in has ended, so a click during the fade does not deal.
  host_->buttonMode = true;
  pictureTap_ = host_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) { deal(); });
}

void GuessChordAlone::dropBoard() {
  subs_.clear();
  pictureTap_.reset();
  host_->buttonMode = false;
  if (picture_) {
    tweens().removeTweens(picture_);
    host_->removeChild(picture_.get());
    picture_.reset();
  }
  // The board's destructor does no teardown of its own, so toDelete has to run before the last
  // reference goes.
  if (slicer_) {
    slicer_->toDelete();
    host_->removeChild(slicer_.get());
    slicer_.reset();
  }
}

void GuessChordAlone::toDelete() {
  // The context may already be gone when the destructor gets here.
  if (engine::Context::exists()) tweens().removeTweens(weak_from_this());
  dropBoard();
  inspection_.reset();
}

nlohmann::json GuessChordAlone::inspectorView() const {
  // Without a board the view starts as an empty object, so the two fields below can still be set.
  nlohmann::json view = slicer_ ? slicer_->inspectorView() : nlohmann::json::object();
  view["deals"] = deals_;
  view["finishedPictureShown"] = picture_ != nullptr;
  return view;
}

std::shared_ptr<MiniGameAlone> createCardsAlone() {
  auto game = std::make_shared<GuessChordAlone>();
  game->deal();
  return game;
}

}  // namespace game
