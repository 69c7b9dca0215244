/*
 * Fades in the background picture in two stages, where the end of one starts the next: the alpha
 * tween leads to fonAlphaCreateReady, and its colour change to fonColCreateReady, which marks the
 * picture as shown and tells the scene. toCreate has to come first, because it makes the picture
 * and the colour helper that the later steps use. Both callbacks hold this object, so toDelete
 * stops the tween and the colour helper before it drops the picture.
 */
#include "game/veiw/AloneAnimalFon.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/NumberRules.h"
#include "game/PomvaleModel.h"
#include "game/veiw/GameBody.h"

namespace game {

namespace {
engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}
}  // namespace

AloneAnimalFon::AloneAnimalFon(const std::string& type) {
  (void)type;
  name = "aloneAnimalFon";
}

AloneAnimalFon::~AloneAnimalFon() {
  if (engine::Context::exists() && fon) tweens().removeTweens(fon);
}

void AloneAnimalFon::toCreate() {
  const auto& model = PomvaleModel::getInstance();
  // A number past the table takes the last picture: with six entries, 9 becomes index 5,
  // girafeFon.
  picture_ = PICTURES[std::min<std::size_t>(model.curentAnimalNow, PICTURES.size() - 1)];
  fon = std::make_shared<engine::Bitmap>(createBitmapData(picture_), true);
  fon->name = "fon";
  fon->mouseEnabled = false;
  addChild(fon);
  col_ = std::make_unique<KavColorTransform>(fon);
  col_->cAllWhite();
  fon->alpha = 0;
  toResize();
  tweens().add(fon, {{"alpha", 1}},
               {.time = ALPHA_TIME, .transition = engine::Ease::InCirc, .onComplete = [this] {
                  fonAlphaCreateReady();
                }});
}

void AloneAnimalFon::toResize() {
  if (!fon || !fon->buffer()) return;
  const double scale = PomvaleModel::getInstance().GAME_SCALE;
  fon->scaleX = fon->scaleY = scale;
  const double width = fon->buffer()->width(), height = fon->buffer()->height();
  // A picture 100 wider than the canvas starts at -50; one 100 narrower starts at 50.
  fon->x = -roundHalfUp((width - PomvaleModel::ORIGINAL_WIDTH) / 2);
  fon->y = -roundHalfUp((height - PomvaleModel::ORIGINAL_HEIGHT) / 2);
}

void AloneAnimalFon::fonAlphaCreateReady() {
  col_->cSetDynamic({0, 0, 0, 11, 9, 5}, [this] { fonColCreateReady(); });
}

void AloneAnimalFon::fonColCreateReady() {
  appeared_ = true;
  // A scene left while its background faded in is not told.
  if (auto scene = std::dynamic_pointer_cast<GameBody>(PomvaleModel::getInstance().gameBody))
    scene->fonCreateReay();
}

void AloneAnimalFon::toDelete() {
  if (fon) tweens().removeTweens(fon);
  if (col_) col_->to_delete();
  removeChildren();
  if (fon && fon->buffer()) fon->buffer()->dispose();
  fon.reset();
}

}  // namespace game
