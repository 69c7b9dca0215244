/*
 * Moves one food clip through its states by tweening its own numbers: the tweens write curr,
 * rotateGrad, lNewLong and currR, and an update callback turns them into the clip's position. The
 * constructor starts a delay timer, swingIn() brings the food to its resting angle, and from there
 * a tap leads to badTapped(), which returns to Ready, or to goodTapped() and arrived().
 * toDeleteViz() shrinks a food that was not eaten, and toDelete() then releases the clip. State
 * changes and toEnabled() go together, so that taps count only while the food rests.
 */
#include "game/veiw/animalAction/AnimalActionEatOneFood.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/context.h"
#include "engine/events/event.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/ScreenKit.h"
#include "game/graph/KavVector.h"
#include "game/veiw/AloneAnimal.h"
#include "game/veiw/AnimalEyes.h"
#include "game/veiw/AnimalHead.h"

namespace game {

namespace {

constexpr double kDegrees = std::numbers::pi / 180;

// The position in the list decides the picture: FOOD_STEACK at index 2 gives frame 3. Moving or
// inserting an entry shifts the frames of those after it.
constexpr std::array<const char*, 15> kFoodFrames = {
    FoodIds::FOOD_POMME,        FoodIds::FOOD_POULET, FoodIds::FOOD_STEACK, FoodIds::FOOD_CARROTTE,
    FoodIds::FOOD_GRAINES,      FoodIds::FOOD_HERBE,  FoodIds::FOOD_MELON,  FoodIds::FOOD_CONCOMBRE,
    FoodIds::FOOD_POMMEDETERRE, FoodIds::FOOD_PECHE,  FoodIds::FOOD_POIRE,  FoodIds::FOOD_RAISINS,
    FoodIds::FOOD_CIRISE,       FoodIds::FOOD_BANANE, FoodIds::FOOD_FRAISE};

// Offsets, then steps: how a food lights up, dims and comes back.
std::array<double, 6> tint(double offset, std::array<double, 3> steps = {4, 5, 6}) {
  // One offset serves red, green and blue, so the food changes brightness and not hue: tint(30)
  // gives {30, 30, 30, 4, 5, 6}.
  return {offset, offset, offset, steps[0], steps[1], steps[2]};
}

void playSound(const char* sound) {
  if (auto& player = PomvaleModel::getInstance().sound) player->playSound(sound);
}

}  // namespace

int AnimalActionEatOneFood::frameOf(const std::string& type) {
  for (std::size_t i = 0; i < kFoodFrames.size(); ++i)
    if (type == kFoodFrames[i]) return static_cast<int>(i) + 1;
  // An unknown type shares frame 1 with FOOD_POMME, so the result alone does not tell the two
  // apart.
  return 1;
}

const char* AnimalActionEatOneFood::stateName(State state) {
  // Indexed by the enum's value: the order must follow State, and a new state needs its name here
  // or the lookup reads past the end.
  constexpr const char* names[] = {"waiting", "swingingIn", "ready",  "shaking",
                                   "flying",  "eaten",      "leaving"};
  return names[static_cast<int>(state)];
}

AnimalActionEatOneFood::AnimalActionEatOneFood(AnimalActionEat& layer, double radius, unsigned num,
                                               std::string type, double grad, double delayMs,
                                               bool right)
    : type(std::move(type)), num(num), radius(radius), grad(grad), right(right) {
  (void)layer;  // the layer holds the foods; a food needs nothing of it
  name = "food" + std::to_string(num);
  mc = createClip("foodMC");
  mc->name = "mc";
  // Read through this->type, since the parameter of the same name has been moved from.
  mc->gotoAndStop(frameOf(this->type));
  mc->scaleX = mc->scaleY = PomvaleModel::getInstance().GAME_SCALE;
  addChild(mc);
  col_ = std::make_unique<KavColorTransform>(mc);
  place();
  timer_ = std::make_unique<engine::Timer>(delayMs, 1);
  timerDone_ = timer_->onComplete([this] { swingIn(); });
  // The swing has to wait for the timer also because weak_from_this(), which its tween needs, is
  // still empty during construction.
  timer_->start();
}

AnimalActionEatOneFood::~AnimalActionEatOneFood() {
  if (engine::Context::exists()) stopMotion();
}

// Angles are in degrees with y growing downwards, so -90 is straight up: radius 400 at -90 gives
// (0, -400), while the starting angle of 20 lies below the hub.
void AnimalActionEatOneFood::place() {
  mc->x = radius * std::cos(curr * kDegrees);
  mc->y = radius * std::sin(curr * kDegrees);
}

// Two targets carry tweens: the food for its angles and lengths, the clip for its scale. Both have
// to be cleared to stop all motion.
void AnimalActionEatOneFood::stopMotion() {
  gameTweens().removeTweens(weak_from_this());
  if (mc) gameTweens().removeTweens(mc);
}

void AnimalActionEatOneFood::scaleTo(double scale, double time, engine::Ease ease) {
  // A scale of 1 means the resting size, which is GAME_SCALE and not 1: with a GAME_SCALE of 0.5,
  // scaleTo(1.2) aims at 0.6.
  const double s = scale * PomvaleModel::getInstance().GAME_SCALE;
  gameTweens().add(mc, {{"scaleX", s}, {"scaleY", s}}, {.time = time, .transition = ease});
}

void AnimalActionEatOneFood::swingIn() {
  timerDone_.reset();
  timer_->stop();
  state_ = State::SwingingIn;
  gameTweens().add(weak_from_this(), {{engine::TweenValue(&curr, "curr"), grad}},
                   {.time = SWING_IN_TIME,
                    .transition = engine::Ease::OutCubic,
                    .onUpdate = [this] { place(); },
                    .onComplete =
                        [this] {
                          state_ = State::Ready;
                          toEnabled(true);
                          place();
                        }});
}

void AnimalActionEatOneFood::toEnabled(bool on) {
  // Dropping the old reactions first keeps a repeated toEnabled(true) from handling one tap twice.
  // A clip without "bott" stays without reactions.
  reactions_.clear();
  auto bott = mc ? mc->find("bott") : nullptr;
  if (!on || !bott) return;
  bott->buttonMode = true;
  using engine::events::kClick, engine::events::kPointerDown, engine::events::kPointerOut,
      engine::events::kPointerOver;
  reactions_ += bott->onPointer(kPointerOver, [this](engine::PointerEvent&) {
    col_->cSetDynamic(tint(30));
    scaleTo(1.2, 0.8, engine::Ease::OutElastic);
  });
  reactions_ += bott->onPointer(kPointerOut, [this](engine::PointerEvent&) {
    col_->cSetDynamic(tint(0));
    scaleTo(1, 0.2, engine::Ease::InOutCirc);
  });
  reactions_ += bott->onPointer(kPointerDown, [this](engine::PointerEvent&) {
    col_->cSetDynamic(tint(-10));
    scaleTo(0.8, 0.2, engine::Ease::InOutCirc);
  });
  reactions_ += bott->onPointer(kClick, [this](engine::PointerEvent&) {
    // Only the size is restored here; both branches below bring the tint back to 0 themselves.
    scaleTo(1, 0.3, engine::Ease::OutElastic);
    if (right)
      goodTapped();
    else
      badTapped();
  });
}

void AnimalActionEatOneFood::badTapped() {
  playSound(PomvaleSound::ANIMAL_EAT_BAD);
  // Darkens at once, then the dynamic tint leads back to 0.
  col_->cSetTransform({-100, -100, -100});
  col_->cSetDynamic(tint(0, {4, 3, 5}));
  // Taps stay off during the shake; otherwise a second one would push the food a further
  // SHAKE_ANGLE away.
  toEnabled(false);
  state_ = State::Shaking;
  // The shake is a 3 degree push followed by an elastic return: a food resting at -60 jumps to
  // -57, swings about -60 and ends exactly there.
  curr += SHAKE_ANGLE;
  place();
  gameTweens().add(weak_from_this(), {{engine::TweenValue(&curr, "curr"), grad}},
                   {.time = SWING_IN_TIME,
                    .transition = engine::Ease::OutElastic,
                    .onUpdate = [this] { place(); },
                    .onComplete =
                        [this] {
                          state_ = State::Ready;
                          toEnabled(true);
                        }});
}

void AnimalActionEatOneFood::goodTapped() {
  playSound(PomvaleSound::ANIMAL_EAT_GOOD);
  col_->cSetDynamic(tint(0));
  toEnabled(false);
  state_ = State::Flying;
  const KavVector food(mc->x, mc->y, "food");
  KavVector toMouth(MOUTH_X - food.x, MOUTH_Y - food.y, "toMouth");
  const double length = toMouth.vGetLength();
  // The arm starts pointing from the pivot back to the food.
  rotateGrad = toMouth.vGetAngle() + (grad < -90 ? 180 : -180);
  // The arm starts two thirds of the distance long and shrinks to one third during a half turn,
  // which ends it exactly at the mouth. From (300, -401) the distance is 300 and the pivot lies at
  // x = 100: the arm goes from 200 pointing right (x = 300) to 100 pointing left (x = 0).
  lNewLong = 2 * length / 3;
  lNewShort = length - lNewLong;
  toMouth.vSetLength(lNewLong);
  anchorX = food.x + toMouth.x;
  anchorY = food.y + toMouth.y;
  // Foods right of straight up turn the other way from those on the left, which makes the two
  // sides' paths mirror images.
  const double turn = grad > -90 ? 180 : -180;
  auto placeOnArm = [this] {
    mc->x = anchorX + lNewLong * std::cos(rotateGrad * kDegrees);
    mc->y = anchorY + lNewLong * std::sin(rotateGrad * kDegrees);
  };
  gameTweens().add(weak_from_this(),
                   {{engine::TweenValue(&rotateGrad, "rotateGrad"), rotateGrad + turn},
                    {engine::TweenValue(&lNewLong, "lNewLong"), lNewShort}},
                   {.time = FLIGHT_TIME,
                    .transition = engine::Ease::InCirc,
                    .onUpdate = placeOnArm,
                    .onComplete = [this] { arrived(); }});
}

void AnimalActionEatOneFood::arrived() {
  // Has to be set before userWasSomeAction(): toDeleteViz() returns at once for an eaten food, so
  // a layer exit leaves the shrinking below alone.
  state_ = State::Eaten;  // from now on the food's own exit is this
  auto& model = PomvaleModel::getInstance();
  const auto keepAlive = shared_from_this();  // booking the meal starts the layer's exit
  model.userWasSomeAction();
  gameTweens().add(mc, {{"scaleX", 0}, {"scaleY", 0}},
                   {.time = 0.3, .transition = engine::Ease::OutCirc});
  if (model.animalHead) model.animalHead->toEat();
  if (model.animalEyes) model.animalEyes->lookAt(AloneAnimal::LOOK_TO_MAD_MOVING);
}

void AnimalActionEatOneFood::toDeleteViz() {
  if (state_ == State::Eaten || state_ == State::Leaving) return;
  toEnabled(false);
  timerDone_.reset();
  timer_->stop();  // a food that has not swung in never will
  // Also drops the completion callbacks of a swing, shake or flight under way, which would
  // otherwise enable taps again or book the meal during the exit.
  stopMotion();
  state_ = State::Leaving;
  currR = radius;
  auto& random = engine::Context::current().random();
  // Between 0.5 and about 0.83 s, drawn per food, so that foods told to leave together do not
  // vanish in step.
  const double time = 0.5 + random.next() / 3;
  gameTweens().add(mc, {{"scaleX", 0}, {"scaleY", 0}},
                   {.time = time, .transition = engine::Ease::InCubic});
  gameTweens().add(weak_from_this(), {{engine::TweenValue(&currR, "currR"), radius / 2}},
                   {.time = time, .transition = engine::Ease::InCubic, .onUpdate = [this] {
                      // currR keeps the fractions for the tween while place() gets whole units: a
                      // radius of 425 heads for 212.5 and ends at 212.
                      radius = std::trunc(currR);
                      place();
                    }});
}

void AnimalActionEatOneFood::toDelete() {
  if (col_) col_->to_delete();
  reactions_.clear();
  timerDone_.reset();
  if (timer_) timer_->stop();
  // Must come before the clip is released: stopMotion() needs mc to find its tweens, and a late
  // update would have place() use a null clip.
  stopMotion();
  if (mc) removeChild(mc.get());
  mc.reset();
}

}  // namespace game
