/*
 * Places the current animal's eating clip at the right edge, tints it by its cleanliness and
 * tweens it to the middle. Leaving tweens the clip upward while it shrinks to nothing, then calls
 * readyForDelete. The tween callbacks use this object, so prepareForDelete removes them from the
 * clip.
 */
#include "game/veiw/animalAction/AlineAnimalHippoEat.h"

#include <algorithm>
#include <cmath>

#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"

namespace game {

namespace {
constexpr std::uint32_t kLemur = 2;
}  // namespace

void AlineAnimalHippoEat::toCreate() {
  auto& model = PomvaleModel::getInstance();
  poseType = model.AMINAL_CURRENT_POZE;
  // A number beyond the usual clips takes the last one, and entry 2 swaps in a clip of its own.
  const std::size_t index = std::min<std::size_t>(model.curentAnimalNow, USUAL_CLIPS.size() - 1);
  placeClip(index == kLemur ? LEMUR_EAT_CLIP : USUAL_CLIPS[index], EAT_RESTING_RISE[index]);
  const double clean = currentClean(), offset = cleanOffset(clean);
  colAnimal = std::make_unique<KavColorTransform>(animalMc);
  colAnimal->cSetTransform({offset, offset, offset});
  setDirtSpots(clean);
  animalMc->x = PomvaleModel::ORIGINAL_WIDTH;
  previousX_ = animalMc->x;
  createEyesAndHead();
  gameTweens().add(animalMc, {{"x", PomvaleModel::ORIGINAL_WIDTH / 2}},
                   {.time = ENTRANCE_TIME,
                    .transition = engine::Ease::InBounce,
                    .onUpdate = [this] { blurByMotion(); },
                    .onComplete = [this] { stopMotion(); }});
}

// Blur grows with the distance since the last update, sideways only: a step of 12 units gives 120.
void AlineAnimalHippoEat::blurByMotion() {
  const double moved = std::abs(animalMc->x - previousX_);
  previousX_ = animalMc->x;
  animalMc->filters = {engine::BlurFilter{BLUR_PER_UNIT * moved, 0, 10}};
}

void AlineAnimalHippoEat::stopMotion() {
  if (!animalMc) return;
  // The tweens go first, since a later update would put the filter back.
  gameTweens().removeTweens(animalMc);
  animalMc->filters.clear();
}

void AlineAnimalHippoEat::toDeleteViz() {
  // Leaving starts once, and not at all after the report or without a clip.
  if (leaving_ || reported() || !animalMc) return;
  leaving_ = true;
  const double scale = 0;
  gameTweens().add(animalMc, {{"y", animalMc->y - EXIT_RISE}, {"scaleX", scale}, {"scaleY", scale}},
                   {.time = EXIT_TIME, .transition = engine::Ease::InCirc, .onComplete = [this] {
                      readyForDelete();
                    }});
}

void AlineAnimalHippoEat::prepareForDelete() {
  stopMotion();
}

}  // namespace game
