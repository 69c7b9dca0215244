#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "game/SensorsContract.h"

namespace game {

class AnimalStateObject;
class Sensor;

// The column of the current animal's gauges along the left edge of the care
// scene: coins, stars, mood, cleanliness, satiety, wakefulness and, only
// while the animal is filthy, health. It slides in one gauge after another.
class Sensors : public engine::Node, public SensorsContract {
 public:
  static constexpr double X = 50;
  static constexpr std::array<double, SENSORS_NUM> Y = {40, 110, 200, 280, 355, 430, 500};
  static constexpr double OUT_X = -200;

  // The gauges of the current animal's saved values, not yet shown.
  Sensors();
  ~Sensors() override;

  // The entrance: the gauges slide in from the left, one every ten ticks.
  void toCreate();
  void toActiveQuizz(bool on);
  void toDelete();
  SensorContract& sensorAt(std::size_t index) override;

  std::vector<std::shared_ptr<Sensor>> arSensors;

  nlohmann::json inspectorView() const;

 private:
  void entranceStep();

  int counter_ = 0;
  engine::Subscription entrance_;
};

}  // namespace game
