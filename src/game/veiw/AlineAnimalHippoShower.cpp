/*
 * Runs the shower pose from its slide-in to its clean-up. toCreate places the clip off to the
 * right and starts a tween; its updates blur the clip and its completion calls startWashing. That
 * sets up the bubbles, the dirt, the wash timer and the brush, which is why those members are null
 * during the entrance. Each timer tick runs washStep until all three dirt channels are at zero.
 * The tween and timer callbacks hold a plain this, so prepareForDelete has to stop both.
 */
#include "game/veiw/AlineAnimalHippoShower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/display/filters.h"
#include "engine/display/shape.h"
#include "engine/tween/tweens.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/veiw/AlineAnimalHippoShowerBrush.h"
#include "game/veiw/TargetBubbles.h"

namespace game {

namespace {
engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}
double r() {
  return engine::Context::current().random().next();
}
constexpr int kBlurQuality = 10;
}  // namespace

AlineAnimalHippoShower::AlineAnimalHippoShower(std::uint32_t num) : AloneAnimal(num) {}

// Defined here because the header only declares the brush class, and its unique_ptr needs the full
// type to destroy it.
AlineAnimalHippoShower::~AlineAnimalHippoShower() = default;

void AlineAnimalHippoShower::toCreate() {
  auto& model = PomvaleModel::getInstance();
  poseType = model.AMINAL_CURRENT_POZE;
  // Animal numbers past the table use its last entry, so 7 would get clip 5.
  const std::size_t index = std::min<std::size_t>(model.curentAnimalNow, SHOWER_CLIPS.size() - 1);
  placeClip(SHOWER_CLIPS[index], SHOWER_RISE);
  // placeClip has already set the plain game scale and the centre position; both are replaced
  // here. With a game scale of 1, animal 1 is drawn at 0.7.
  animalMc->scaleX = animalMc->scaleY = model.GAME_SCALE - SCALE_LESS[index];
  animalMc->x = previousX_ = START_X;
  // Only the body is tinted. The inherited colAnimal stays null in this pose, so
  // toChangeCleanForBody changes just the dirt spots.
  bodyCol = std::make_unique<KavColorTransform>(animalMc->find("body.ins"));
  createEyesAndHead();
  animalMc->gotoAndStop(1);
  tweens().add(animalMc, {{"x", PomvaleModel::ORIGINAL_WIDTH / 2.0}},
               {.time = ENTRANCE_TIME,
                .transition = engine::Ease::OutElastic,
                .onUpdate = [this] { entranceUpdate(); },
                .onComplete = [this] { startWashing(); },
                .owner = weak_from_this()});
  inspector_ = engine::Context::current().inspector().add("shower", [this] {
    nlohmann::json bubbles = nullptr;
    if (bubles) bubbles = {{"live", bubles->liveBubbles()}, {"spawning", bubles->spawning()}};
    nlohmann::json scrub = nullptr;
    if (brush)
      scrub = {{"active", "brush" + std::to_string(brush->activeBrush())},
               {"frame", brush->activeFrame()},
               {"scrubbing", brush->scrubbing()}};
    return nlohmann::json{{"clip", clipSymbol()}, {"x", animalMc ? animalMc->x : 0.0},
                          {"washing", washing()}, {"dirt", {dirtyR, dirtyG, dirtyB}},
                          {"booked", booked_},    {"bubbles", bubbles},
                          {"brush", scrub}};
  });
}

void AlineAnimalHippoShower::entranceUpdate() {
  // The blur follows the distance since the last update: 40 to the left gives a blurX of 80. The
  // elastic ease also swings back, hence the absolute value.
  const double moved = animalMc->x - previousX_;
  previousX_ = animalMc->x;
  animalMc->filters = {
      engine::BlurFilter{.blurX = std::abs(moved) * 2, .blurY = 0, .quality = kBlurQuality}};
}

void AlineAnimalHippoShower::startWashing() {
  tweens().removeTweens(animalMc);
  // Without this the blur of the last update would stay on the standing figure.
  animalMc->filters.clear();
  animalMc->gotoAndPlay(2);
  // Frame 1 is the still shower: the running water loops on the frames after it.
  animalMc->setFrameAction(1, [clip = animalMc.get()] { clip->gotoAndPlay(2); });
  const auto& model = PomvaleModel::getInstance();

  bubles = std::make_shared<TargetBubbles>();
  bubles->x = animalMc->x;
  bubles->y = animalMc->y;
  addChild(bubles);
  bubles->addNewTargetBall(0, 0);

  // A random value of 0.5 gives a channel 120. The channels are drawn separately, so the tint
  // varies in hue as well as depth.
  auto dirt = [] { return static_cast<int>(std::round(r() * DIRT_SPREAD + DIRT_LEAST)); };
  dirtyR = dirt();
  dirtyG = dirt();
  dirtyB = dirt();
  showDirt();
  washTimer = std::make_unique<engine::Timer>(WASH_DELAY_MS);
  washTick_ = washTimer->onTick([this] { washStep(); });
  washTimer->start();
  if (auto& sound = model.sound) sound->playSound(PomvaleSound::ANIMAL_SHOWER);

  // The fill is fully transparent: the shape is there to receive the pointer, and its bounds are
  // what the brush measures against. With a game scale of 1 it reaches from 214 left of the clip's
  // origin to 230 right of it.
  auto area = std::make_shared<engine::Shape>();
  area->name = "brushBott";
  area->graphics().beginFill(0xFFFFFF, 0);
  area->graphics().drawRect(0, 0, BRUSH_WIDTH * model.GAME_SCALE, BRUSH_HEIGHT * model.GAME_SCALE);
  area->graphics().endFill();
  area->x = animalMc->x + BRUSH_LEFT * model.GAME_SCALE;
  area->y = animalMc->y + BRUSH_TOP * model.GAME_SCALE;
  brushBott = area;
  addChild(brushBott);
  brush = std::make_unique<AlineAnimalHippoShowerBrush>(animalMc, brushBott);
  brush->toReady();
}

void AlineAnimalHippoShower::washStep() {
  // A channel stops at zero, so 3 less 5 gives 0. One that starts at 160 needs at least 32 ticks,
  // or 3.2 seconds.
  for (int* channel : {&dirtyR, &dirtyG, &dirtyB})
    *channel = std::max(0, *channel - static_cast<int>(std::round(r() * WASH_MOST)));
  showDirt();
  if (dirtyR > 0 || dirtyG > 0 || dirtyB > 0) return;
  // Dropping the timer is also what makes washing() false. A figure deleted before this point
  // books nothing.
  washTick_.reset();
  washTimer.reset();
  booked_ = true;
  PomvaleModel::getInstance().userWasSomeAction();
}

void AlineAnimalHippoShower::showDirt() {
  bodyCol->cSetTransform(
      {-static_cast<double>(dirtyR), -static_cast<double>(dirtyG), -static_cast<double>(dirtyB)});
}

// AloneAnimal::toDelete calls this while the clip is still in place. The pose may leave during its
// entrance, so each member is checked before use.
void AlineAnimalHippoShower::prepareForDelete() {
  if (brush) brush->toDelete();
  brush.reset();
  if (brushBott) removeChild(brushBott.get());
  brushBott.reset();
  if (animalMc && engine::Context::exists()) tweens().removeTweens(animalMc);
  if (animalMc) animalMc->filters.clear();
  if (bubles) {
    bubles->toDelete();
    removeChild(bubles.get());
  }
  bubles.reset();
  washTick_.reset();
  washTimer.reset();
  if (bodyCol) bodyCol->to_delete();
  bodyCol.reset();
  inspector_.reset();
}

}  // namespace game
