/*
 * Builds the care scene's gauges from the current animal's saved values and runs their entrance
 * off the frame clock. The constructor leaves them transparent at their resting places; toCreate
 * moves them out to the left, makes them opaque and starts a counter, and entranceStep hands
 * gauges to slide tweens as it climbs. toDelete ends both the counter and the tweens.
 */
#include "game/veiw/icons/Sensors.h"

#include "engine/core/context.h"
#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"
#include "game/veiw/icons/Sensor.h"

namespace game {

namespace {
// The gauge size of each place: long bars for coins, stars and mood, short
// ones for the care needs, the round health badge.
constexpr std::array<int, SensorsContract::SENSORS_NUM> kGaugeFrames = {1, 1, 1, 2, 2, 2, 3};
// The entrance counts from here, one per tick; every ten a gauge slides in.
constexpr int kEntranceStart = -50;
constexpr int kEntranceEvery = 10;
}  // namespace

Sensors::Sensors() {
  name = "sensors";
  const AnimalStateObject* r = PomvaleModel::getInstance().currentRecord();
  // The order here is the gauge index: Sensor, Y, kGaugeFrames and the SENSOR_ constants all rely
  // on it. Without a current record the gauges start at 0.
  const std::array<double, SENSORS_NUM> values =
      r ? std::array<double, SENSORS_NUM>{static_cast<double>(r->COIN_BAR_VOLUME()),
                                          static_cast<double>(r->EXPERIENCE_BAR_VOLUME()),
                                          static_cast<double>(r->MOOD_BAR_VOLUME()),
                                          static_cast<double>(r->CLEAN_BAR_VOLUME()),
                                          static_cast<double>(r->ENERGY_BAR_VOLUME()),
                                          static_cast<double>(r->SLEEP_IN_PERCENT()),
                                          static_cast<double>(r->DISEASE_BAR_VOLUME())}
        : std::array<double, SENSORS_NUM>{};
  for (std::size_t i = 0; i < SENSORS_NUM; ++i) {
    auto sensor = std::make_shared<Sensor>(*this, i, kGaugeFrames[i], values[i]);
    sensor->x = X;
    sensor->y = Y[i];
    sensor->alpha = 0;
    arSensors.push_back(sensor);
    addChild(sensor);
  }
  // The entrance changes only x and alpha, so this gauge stays hidden until something sets
  // visible.
  arSensors[SENSOR_HEALTH]->visible = false;
}

Sensors::~Sensors() = default;

SensorContract& Sensors::sensorAt(std::size_t index) {
  // An index past the column throws std::out_of_range.
  return *arSensors.at(index);
}

void Sensors::toCreate() {
  counter_ = kEntranceStart;
  for (auto& sensor : arSensors) {
    sensor->x = OUT_X;
    sensor->alpha = 1;
  }
  entrance_ = engine::Context::current().clock().onFrame([this] { entranceStep(); });
}

void Sensors::entranceStep() {
  ++counter_;
  // Counting from -50, the counter reaches 10 on tick 60 and starts place 1; it reaches 60 on tick
  // 110, starts place 6 and drops the frame subscription below.
  if (counter_ > 0 && counter_ % kEntranceEvery == 0) {
    const auto place = static_cast<std::size_t>(counter_ / kEntranceEvery);
    if (place < arSensors.size())
      gameTweens().add(arSensors[place], {{"x", X}},
                       {.time = 1, .transition = engine::Ease::OutCirc});
  }
  if (counter_ >= kEntranceEvery * static_cast<int>(SENSOR_HEALTH)) entrance_.reset();
}

void Sensors::toActiveQuizz(bool on) {
  arSensors[SENSOR_STARS]->toActiveQuizz(on);
}

void Sensors::toDelete() {
  // The counter stops first, so no step can add a slide after the tweens are removed.
  entrance_.reset();
  for (auto& sensor : arSensors) {
    sensor->toDelete();
    gameTweens().removeTweens(sensor);
  }
}

nlohmann::json Sensors::inspectorView() const {
  nlohmann::json view = nlohmann::json::array();
  for (const auto& s : arSensors) {
    nlohmann::json one = {{"type", s->type},
                          {"volume", s->volume},
                          {"bar", s->line ? s->line->x : 0.0},
                          {"moving", s->moving()},
                          {"visible", s->visible}};
    if (s->index() == SENSOR_COINS || s->index() == SENSOR_STARS) one["number"] = s->shownNumber();
    if (s->quizIcon())
      one["quiz"] = {{"alpha", s->quizIcon()->alpha}, {"enabled", s->quizEnabled()}};
    view.push_back(one);
  }
  return view;
}

}  // namespace game
