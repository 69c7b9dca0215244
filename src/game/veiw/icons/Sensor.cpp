/*
 * Shows one gauge of the sensor column, with its number, bar and icon chosen by its place in
 * kKinds. A change clamps volume, refreshes the number and starts barStep, which walks the bar to
 * its target one unit a frame. The star gauge also carries the quiz icon: applyQuizRule shows or
 * hides it by the star count, and a click leads through quizFlip and quizFlipped to the quiz
 * panel. The alpha of quizCont_ doubles as the state of that icon, so code that changes it also
 * changes what the rule does next.
 */
#include "game/veiw/icons/Sensor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/GameRules.h"
#include "game/NumberRules.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"
#include "game/veiw/AnimalHead.h"
#include "game/veiw/crush/StarCrushes.h"
#include "game/veiw/icons/Sensors.h"

namespace game {

namespace {

struct Kind {
  const char* type;
  double max;
  bool showsNumber;
  bool hasBar;
};

// By place in the column; the icon and bar frames are the place + 1.
constexpr std::array<Kind, SensorsContract::SENSORS_NUM> kKinds = {{
    {Sensor::SENSOR_IS_1COIN, rules::MAX_COINS, true, true},
    {Sensor::SENSOR_IS_2STAR, rules::MAX_VALUE, true, true},
    {Sensor::SENSOR_IS_3ICON, rules::MAX_VALUE, false, true},
    {Sensor::SENSOR_IS_4BRUSH, rules::MAX_VALUE, false, true},
    {Sensor::SENSOR_IS_5EAT, rules::MAX_VALUE, false, true},
    {Sensor::SENSOR_IS_6CLEAN, rules::MAX_VALUE, false, true},
    {Sensor::SENSOR_IS_7HEALTH, rules::MAX_VALUE, false, false},
}};

constexpr double kShortBar = 80, kLongBar = 135;
constexpr int kShortGauge = 2;
constexpr double kTremble = 2, kFlicker = 50, kPulse = 50, kPressTint = -30;

double random01() {
  return engine::Context::current().random().next();
}

}  // namespace

Sensor::Sensor(Sensors& column, std::size_t index, int frame, double startValue)
    : type(kKinds.at(index).type),
      frame(frame),
      max(kKinds.at(index).max),
      column_(column),
      index_(index),
      barLength_(frame == kShortGauge ? kShortBar : kLongBar) {
  name = type;
  volume = std::clamp(startValue, 0.0, max);
  mc = createClip("sensorMC");
  mc->name = "mc";
  // Two different frames are in play: frame picks the gauge's shape and, in the initialisers, its
  // bar length, while kindFrame picks the pictures by place in the column.
  mc->gotoAndStop(frame);
  addChild(mc);
  col_ = std::make_unique<KavColorTransform>(mc);
  icon = mc->findAs<engine::Clip>("icon");
  line = mc->find("line");
  const int kindFrame = static_cast<int>(index) + 1;
  if (icon) icon->gotoAndStop(kindFrame);
  if (line)
    if (auto bar = line->findAs<engine::Clip>("line")) bar->gotoAndStop(kindFrame);
  // For kinds without a number txt_ stays null, which turns showNumber into a no-op.
  if (kKinds[index].showsNumber && icon) txt_ = icon->findAs<engine::TextField>("txt");
  showNumber();
  if (index == SensorsContract::SENSOR_MOOD && icon)
    if (auto head = icon->findAs<engine::Clip>("animalHeadIco"))
      head->gotoAndStop(static_cast<int>(PomvaleModel::getInstance().curentAnimalNow) + 1);
  if (!kKinds[index].hasBar && line) line->visible = false;
  if (index == SensorsContract::SENSOR_STARS) {
    if (icon) {
      icon->buttonMode = true;
      starTap_ = icon->onPointer(engine::events::kClick, [](engine::PointerEvent&) {
        // The record is looked up at each tap, as there may be none. The tap changes the record
        // and does not touch this gauge's volume directly.
        if (AnimalStateObject* r = PomvaleModel::getInstance().currentRecord())
          r->EXPERIENCE_BAR_VOLUME(r->EXPERIENCE_BAR_VOLUME() + rules::STAR_TAP);
      });
    }
    buildQuizIcon();
  }
  // Sets the bar at once, so the starting value appears without the walk or the flash.
  setBarAt(volume);
}

Sensor::~Sensor() = default;

// --- the value ---

void Sensor::toAddVolume(double delta, bool fall) {
  volume = std::clamp(volume + delta, 0.0, max);
  bad = fall;
  showNumber();
  startBarMotion();
}

void Sensor::toChangeVolume(double value, bool fall) {
  volume = std::clamp(value, 0.0, max);
  bad = fall;
  // The health gauge is visible only while cleanliness is 0, and the head is told to look sick at
  // the same point. The size test covers a column that does not hold the health gauge.
  if (index_ == SensorsContract::SENSOR_CLEAN) {
    if (auto health = column_.arSensors.size() > SensorsContract::SENSOR_HEALTH
                          ? column_.arSensors[SensorsContract::SENSOR_HEALTH]
                          : nullptr)
      health->visible = volume == 0;
    if (auto& head = PomvaleModel::getInstance().animalHead) head->toSick(volume <= 0);
  }
  showNumber();
  startBarMotion();
}

std::string Sensor::shownNumber() const {
  return txt_ ? txt_->text() : std::string();
}

void Sensor::showNumber() {
  // The cast drops the fraction: 12.9 is shown as 12.
  if (txt_) txt_->setText(std::to_string(static_cast<long long>(volume)));
}

// --- the bar ---

void Sensor::setBarAt(double value) {
  // Scales the value to the bar and rounds to a whole unit: half of max gives 40 on the short bar,
  // and 67.5, so 68, on the long one.
  barTarget_ = roundHalfUp(value * barLength_ / max);
  if (line) line->x = barTarget_;
}

void Sensor::startBarMotion() {
  // Comes before the test for line, so the quiz rule applies even if the clip has no bar.
  if (index_ == SensorsContract::SENSOR_STARS) applyQuizRule();
  barTarget_ = roundHalfUp(volume * barLength_ / max);
  if (!line) return;
  // There is one slot for the motion, so a new change replaces the running one and the bar goes on
  // from where it stands.
  barMotion_ = engine::Context::current().clock().onFrame([this] { barStep(); });
}

void Sensor::barStep() {
  // Truncating first keeps the walk on whole units, like the target.
  double next = std::trunc(line->x) + (bad ? -1 : 1);
  if (bad) {
    // While falling, the gauge trembles by up to 2 units each way: a draw of 0.75 gives 0.75 * 4 -
    // 2 = 1.
    mc->x = roundHalfUp(random01() * 2 * kTremble - kTremble);
    mc->y = roundHalfUp(random01() * 2 * kTremble - kTremble);
    const double r = -roundHalfUp(random01() * kFlicker), g = -roundHalfUp(random01() * kFlicker),
                 b = -roundHalfUp(random01() * kFlicker);
    col_->cSetTransform({r, g, b});
  }
  line->x = next;
  // The test depends on bad matching the real direction. If the bar stands at 50, the target is
  // 100 and bad is set, 49 <= 100 counts as arrived and the bar jumps to 100.
  const bool arrived = bad ? next <= barTarget_ : next >= barTarget_;
  if (!arrived) return;
  line->x = barTarget_;
  barMotion_.reset();
  // Clears the last random tint and offset, which would otherwise stay on the resting gauge.
  col_->cSetTransform({0, 0, 0});
  mc->x = mc->y = 0;
  if (!bad) {
    // A rise ends with a flash of +50 that fades out; a fall ends plainly.
    col_->cSetTransform({kPulse, kPulse, kPulse});
    col_->cSetDynamic({0, 0, 0, 8, 5, 3});
  }
}

// --- the quiz icon ---

bool Sensor::quizOffered() const {
  const auto& model = PomvaleModel::getInstance();
  const AnimalStateObject* r = model.currentRecord();
  return r && !r->QUIZZ_WAS_SUCCESS();
}

void Sensor::buildQuizIcon() {
  quizCont_ = std::make_shared<engine::Node>();
  quizCont_->name = "quizz";
  quizClip_ = createClip("icoQuizzMc");
  quizClip_->name = "icoQuizz";
  quizClip_->scaleX = quizClip_->scaleY = quizzIcoScale;
  quizCont_->addChild(quizClip_);
  quizCol_ = std::make_unique<KavColorTransform>(quizClip_);
  quizCont_->alpha = 0;
  addChild(quizCont_);
  // The slide runs on x alone, apart from the pop and fade, which use alpha and scale.
  gameTweens().add(quizCont_, {{"x", QUIZ_X}}, {.time = 2, .transition = engine::Ease::OutCirc});
  // Offered on entering only for the newest animal in care.
  const auto& model = PomvaleModel::getInstance();
  const auto& chosen = model.arAnimalsWhichChoosen;
  // The newest animal is the last one in the chosen list.
  const bool newest = !chosen.empty() && chosen.back().num == model.curentAnimalNow;
  if (volume >= rules::QUIZ_STARS && newest && quizOffered()) {
    quizCont_->alpha = 1;
    enableQuiz(true);
  }
}

void Sensor::applyQuizRule() {
  // Only the star gauge has this node. Below, any alpha but 1 allows the pop and any but 0 the
  // fade, so a change of the star count can turn round a fade that is halfway.
  if (!quizCont_) return;
  // The slide out beside the gauge goes on; only the pop and the fade are replaced.
  if (volume >= rules::QUIZ_STARS && quizCont_->alpha != 1 && quizOffered()) {
    gameTweens().removeTweens(quizCont_, {"alpha", "scaleX", "scaleY"});
    // Starts the pop from nothing, even when it interrupts a fade.
    quizCont_->scaleX = quizCont_->scaleY = 0;
    gameTweens().add(quizCont_, {{"alpha", 1}, {"scaleX", 1}, {"scaleY", 1}},
                     {.time = 0.1, .transition = engine::Ease::OutElastic});
    enableQuiz(true);
  } else if (volume < rules::QUIZ_STARS && quizCont_->alpha != 0) {
    gameTweens().removeTweens(quizCont_, {"alpha", "scaleX", "scaleY"});
    gameTweens().add(quizCont_, {{"alpha", 0}, {"scaleX", 0}, {"scaleY", 0}},
                     {.time = 0.1, .transition = engine::Ease::OutCirc});
    enableQuiz(false);
  }
}

void Sensor::toActiveQuizz(bool on) {
  // Hiding leaves alpha at 1, so a later call with on set can show the icon again; an icon in
  // mid-fade is left alone.
  if (quizCont_ && quizCont_->alpha == 1) quizCont_->visible = on;
}

void Sensor::starBurst() {
  // Aims at the place where the slide ends, even if the icon is still on its way there.
  if (auto& crush = PomvaleModel::getInstance().crush) crush->toCreateNewCrush(x + QUIZ_X, y, 1);
}

void Sensor::enableQuiz(bool on) {
  // Clearing first means that enabling twice does not double the reactions.
  quizReactions_.clear();
  quizEnabled_ = on;
  if (!on) return;
  quizCont_->buttonMode = true;
  quizReactions_ += quizCont_->onPointer(engine::events::kPointerDown,
                                         [this](engine::PointerEvent&) { quizDown(); });
  quizReactions_ += quizCont_->onPointer(engine::events::kPointerOut,
                                         [this](engine::PointerEvent&) { quizOut(); });
  quizReactions_ +=
      quizCont_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) { quizFlip(); });
  starBurst();
  // The clip drops in from three times size, while the container's own scale is left to the pop.
  quizClip_->scaleX = quizClip_->scaleY = 3;
  gameTweens().add(quizClip_, {{"scaleX", quizzIcoScale}, {"scaleY", quizzIcoScale}},
                   {.time = 0.2, .transition = engine::Ease::OutElastic});
}

void Sensor::quizTint(double offset) {
  quizCol_->cSetTransform({offset, offset, offset});
}

void Sensor::quizDown() {
  quizTint(kPressTint);
  quizCont_->scaleX = quizCont_->scaleY = 0.8;
  // The width is already at 0.8, so this tween squashes just the height, to 0.7.
  gameTweens().add(quizCont_, {{"scaleX", 0.8}, {"scaleY", 0.7}}, {.time = 0.3});
}

void Sensor::quizOut() {
  quizTint(0);
  gameTweens().add(quizCont_, {{"scaleX", 1}, {"scaleY", 1}},
                   {.time = 0.4, .transition = engine::Ease::OutElastic});
}

void Sensor::quizFlip() {
  // Drops the reactions, so a second click cannot start another flip during this one.
  enableQuiz(false);
  quizTint(0);
  phaze_ = 1;
  const std::weak_ptr<const void> owner = weak_from_this();
  const auto flipTint = [this] {
    // The tint grows as the clip narrows: scaleX 0.5 gives 50, which darkens by 50 in phase 1 and
    // lightens by 50 in phase 2. At zero width it switches from -100 to 100, as if the other side
    // came into view.
    const double v = std::trunc(100 - 100 * quizClip_->scaleX);
    quizTint(phaze_ == 1 ? -v : v);
  };
  // The container takes 0.6 and the two halves of the flip 0.3 + 0.2 = 0.5, so the clip is open
  // again before quizFlipped starts the fade.
  gameTweens().add(quizCont_, {{"scaleX", 1.2}, {"scaleY", 1.2}},
                   {.time = 0.6,
                    .transition = engine::Ease::OutElastic,
                    .onComplete = [this] { quizFlipped(); },
                    .owner = owner});
  gameTweens().add(quizClip_, {{"scaleX", 0}},
                   {.time = 0.3,
                    .transition = engine::Ease::InCirc,
                    .onUpdate = flipTint,
                    .onComplete =
                        [this, flipTint, owner] {
                          phaze_ = 2;
                          gameTweens().add(quizClip_, {{"scaleX", quizzIcoScale}},
                                           {.time = 0.2,
                                            .transition = engine::Ease::InOutCirc,
                                            .onUpdate = flipTint,
                                            .owner = owner});
                        },
                    .owner = owner});
}

void Sensor::quizFlipped() {
  starBurst();
  gameTweens().add(quizCont_, {{"scaleX", 0.2}, {"scaleY", 0.2}, {"alpha", 0}},
                   {.time = 1,
                    .transition = engine::Ease::OutElastic,
                    .onComplete =
                        [this] {
                          // Tint and scales are restored while alpha is 0, so the icon is ready to
                          // be offered again; the panel is asked for after that.
                          quizTint(0);
                          quizClip_->scaleX = quizClip_->scaleY = quizzIcoScale;
                          quizCont_->scaleX = quizCont_->scaleY = 1;
                          if (auto* main = PomvaleModel::getInstance().main)
                            main->toCreateQuissPan();
                        },
                    .owner = weak_from_this()});
}

void Sensor::toDelete() {
  barMotion_.reset();
  starTap_.reset();
  quizReactions_.clear();
  if (col_) col_->to_delete();
  // The quiz parts exist on the star gauge alone, hence the null tests.
  if (quizCol_) quizCol_->to_delete();
  if (quizCont_) gameTweens().removeTweens(quizCont_);
  if (quizClip_) gameTweens().removeTweens(quizClip_);
}

}  // namespace game
