/*
 * Slides the sleeping clip in from the right, plays the sleep sound on arrival and slides the clip
 * out to the left when told to leave. Both moves go through slide, which tweens x, blurs the clip
 * by its speed and runs the given callback at the end; for the exit that is readyForDelete. The
 * exit removes the entrance tween first, so one slide at a time moves the clip.
 */
#include "game/veiw/animalAction/AlineAnimalHippoSleep.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/display/filters.h"
#include "engine/tween/tweens.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"

namespace game {

namespace {
constexpr double kSlideSeconds = 0.5;
constexpr double kEntranceBlur = 2;
constexpr double kExitBlur = 10;
constexpr int kBlurQuality = 10;
}  // namespace

AlineAnimalHippoSleep::AlineAnimalHippoSleep(std::uint32_t num) : AloneAnimal(num) {}

void AlineAnimalHippoSleep::toCreate() {
  auto& model = PomvaleModel::getInstance();
  poseType = model.AMINAL_CURRENT_POZE;
  const std::size_t index = std::min<std::size_t>(model.curentAnimalNow, SLEEP_CLIPS.size() - 1);
  placeClip(SLEEP_CLIPS[index], SLEEP_RISE);
  if (index == 0) animalMc->gotoAndStop(1);
  setDirtSpots(currentClean());
  // prevX starts at the clip's own x; left at 0, the first update would count the whole canvas
  // width as movement and blur accordingly.
  animalMc->x = prevX = PomvaleModel::ORIGINAL_WIDTH;
  own(engine::Context::current().inspector().add("sleep", [this] {
    return nlohmann::json{{"state", state()},
                          {"clip", clipSymbol()},
                          {"animated", animalMc && animalMc->playing()},
                          {"x", animalMc ? animalMc->x : 0.0}};
  }));
  slide(PomvaleModel::ORIGINAL_WIDTH / 2.0, engine::Ease::OutElastic, kEntranceBlur, [this] {
    // No update follows the arrival, so the last blur has to be taken off here.
    animalMc->filters.clear();
    arrived_ = true;
    if (auto& sound = PomvaleModel::getInstance().sound)
      sound->playSound(PomvaleSound::ANIMAL_SLEEP);
  });
}

void AlineAnimalHippoSleep::toDeleteViz() {
  if (leaving_) return;
  leaving_ = true;
  if (!animalMc) return readyForDelete();
  // This drops the entrance callback as well: an animal sent off early neither plays the sleep
  // sound nor counts as arrived.
  engine::Context::current().tweens().removeTweens(animalMc);
  const double width = animalMc->bounds(this).width;
  slide(-width, engine::Ease::InCirc, kExitBlur, [this] { readyForDelete(); });
}

void AlineAnimalHippoSleep::slide(double toX, engine::Ease ease, double blurFactor,
                                  std::function<void()> done) {
  engine::Context::current().tweens().add(
      animalMc, {{"x", toX}},
      {.time = kSlideSeconds,
       .transition = ease,
       .onUpdate =
           [this, blurFactor] {
             // The same step blurs more on the way out: 15 units give 30 with the entrance factor
             // and 150 with the exit factor.
             const double moved = std::abs(animalMc->x - prevX);
             prevX = animalMc->x;
             animalMc->filters = {engine::BlurFilter{blurFactor * moved, 0, kBlurQuality}};
           },
       .onComplete = std::move(done)});
}

const char* AlineAnimalHippoSleep::state() const {
  // Tested first because arrived_ stays true during the exit.
  if (leaving_) return "leaving";
  return arrived_ ? "asleep" : "entering";
}

void AlineAnimalHippoSleep::prepareForDelete() {
  if (!animalMc) return;
  // The slide callbacks use this object and its clip, so they must not outlive either.
  engine::Context::current().tweens().removeTweens(animalMc);
  animalMc->filters.clear();
}

}  // namespace game
