/*
 * Runs several effects side by side on one clip: a fade-in, a tint over the whole animal, a
 * pulsing tint on its head and a timer for the healing. toCreate() starts them, and fadedIn()
 * swaps the fever for the tint of a clean or dirty coat and sets the head chewing. The two
 * greenSick steps call each other through the tint's completion callback. When the timer ends,
 * healed() only reports to the model; the figure leaves when toDeleteViz() is called, and
 * prepareForDelete() stops what still runs.
 */
#include "game/veiw/animalAction/AnimalActionSick.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/tween/easing.h"
#include "engine/tween/tweens.h"
#include "game/PomvaleModel.h"
#include "game/SensorsContract.h"
#include "game/veiw/AnimalEyes.h"
#include "game/veiw/AnimalHead.h"
#include "game/veiw/animalAction/StandingFigure.h"

namespace game {

namespace {
constexpr double kFadeInSeconds = 0.5;
constexpr double kExitSeconds = 0.5;
constexpr std::uint32_t kHealedClean = 100;

engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}
}  // namespace

AnimalActionSick::AnimalActionSick(std::uint32_t num) : AloneAnimal(num) {}

void AnimalActionSick::toCreate() {
  auto& model = PomvaleModel::getInstance();
  rg = FIRST_GREEN[0];
  gg = FIRST_GREEN[1];
  bg = FIRST_GREEN[2];
  poseType = model.AMINAL_CURRENT_POZE;

  // An animal number past the table takes the last row: 9 becomes index 5, the lion's clip with
  // its scale of 1.3 and x of 850.
  const Placement& place =
      SICK_CLIPS[std::min<std::size_t>(model.curentAnimalNow, SICK_CLIPS.size() - 1)];
  placeClip(place.clip, place.rise);
  hideStandingFigureRig(*animalMc);
  animalMc->scaleX = animalMc->scaleY = model.GAME_SCALE * place.scale;
  animalMc->x = place.x;
  setDirtSpots(100);

  // The fever shows over the dirt the animal still has.
  colAnimal = std::make_unique<KavColorTransform>(animalMc);
  colAnimal->cSetTransform(FEVER_TINT);
  setDirtSpots(currentClean());

  createEyesAndHead();
  if (model.animalEyes) model.animalEyes->lookAt(LOOK_TO_NOSE);

  // A clip without a head gets no pulse; colorHead then stays null, which prepareForDelete()
  // allows for.
  if (auto head = animalMc->find("head")) {
    colorHead = std::make_unique<KavColorTransform>(head);
    colorHead->cSetTransform({double(rg), double(gg), double(bg)});
    colorHead->cSetDynamic({0, 0, 0, 1, 1, 1}, [this] { greenSickReadyToWhite(); });
  }
  animalMc->alpha = 0;

  // The medicine works at once: clean, and the health gauge goes.
  if (AnimalStateObject* r = model.currentRecord()) r->CLEAN_BAR_VOLUME(kHealedClean);
  model.toChangeSensorVolume(SensorsContract::SENSOR_CLEAN, kHealedClean, false);

  tweens().add(animalMc, {{"alpha", 1}},
               {.time = kFadeInSeconds, .onComplete = [this] { fadedIn(); }});

  // Runs alongside the 0.5 s fade-in, so about 3.5 of the 4 seconds show the animal at full
  // opacity.
  timerPlay = std::make_unique<engine::Timer>(HEALING_MS, 1);
  healedSub_ = timerPlay->onComplete([this] { healed(); });
  timerPlay->start();

  own(engine::Context::current().inspector().add("healing", [this] { return inspectorView(); }));
}

void AnimalActionSick::fadedIn() {
  tweens().removeTweens(animalMc);
  const double offset = cleanOffset(currentClean());
  // The fever's uneven offsets give way to one equal offset, which takes the hue away and leaves
  // only the brightness that goes with the cleanliness.
  colAnimal->cSetDynamic({offset, offset, offset, 5, 7, 4});
  if (auto head = PomvaleModel::getInstance().animalHead) head->toEat();
}

void AnimalActionSick::healed() {
  timerPlay->stop();
  PomvaleModel::getInstance().userWasSomeAction();
}

void AnimalActionSick::greenSickReadyToWhite() {
  // The cut to int rounds towards zero, so the pulse dies out: (-45, 48, 17) becomes (-31, 28,
  // 11), then (-21, 16, 7), and in the end all three are 0.
  rg = int(rg * 0.7);
  gg = int(gg * 0.6);
  bg = int(bg * 0.7);
  colorHead->cSetDynamic({double(rg), double(gg), double(bg), 2, 2, 1},
                         [this] { greenSickReadyToGreen(); });
}

void AnimalActionSick::greenSickReadyToGreen() {
  // Returns to no offset and leaves rg, gg and bg alone, as the next step computes its fainter
  // green from them.
  colorHead->cSetDynamic({0, 0, 0, 1, 1, 1}, [this] { greenSickReadyToWhite(); });
}

void AnimalActionSick::toDeleteViz() {
  if (leaving_) return;
  leaving_ = true;
  if (timerPlay) timerPlay->stop();  // a pose request must not end the healing again
  if (!animalMc) return readyForDelete();
  // Leaving during the fade-in also cancels fadedIn(), so the head does not start chewing on the
  // way out.
  tweens().removeTweens(animalMc);
  // The target is minus the width measured in this node's space, clip scale included: a clip 400
  // wide slides to x = -400.
  tweens().add(animalMc, {{"x", -animalMc->bounds(this).width}},
               {.time = kExitSeconds, .transition = engine::Ease::InCirc, .onComplete = [this] {
                  readyForDelete();
                }});
}

void AnimalActionSick::prepareForDelete() {
  if (animalMc) tweens().removeTweens(animalMc);
  if (colorHead) colorHead->to_delete();
  if (timerPlay) timerPlay->stop();
}

nlohmann::json AnimalActionSick::inspectorView() const {
  nlohmann::json head;
  if (auto h = animalMc ? animalMc->find("head") : nullptr)
    head = {h->colorTransform.redOffset, h->colorTransform.greenOffset,
            h->colorTransform.blueOffset};
  // Leaving wins over the timer. "pulse" is the green last aimed at, while "headTint" is what the
  // head shows now, or null without a head.
  return {{"state", leaving_                            ? "leaving"
                    : timerPlay && timerPlay->running() ? "healing"
                                                        : "healed"},
          {"clip", clipSymbol()},
          {"scale", animalMc ? animalMc->scaleX : 0.0},
          {"x", animalMc ? animalMc->x : 0.0},
          {"pulse", {rg, gg, bg}},
          {"headTint", head}};
}

}  // namespace game
