#pragma once

#include <cstddef>

#include "game/SensorContract.h"

namespace game {

// The column of need gauges of the care scene (Sensors), as the model and the
// game clock reach it. Indexes: 0 coins, 1 stars, 2 mood, 3 cleanliness,
// 4 satiety, 5 wakefulness, 6 health.
class SensorsContract {
 public:
  static constexpr std::size_t SENSOR_COINS = 0;
  static constexpr std::size_t SENSOR_STARS = 1;
  static constexpr std::size_t SENSOR_MOOD = 2;
  static constexpr std::size_t SENSOR_CLEAN = 3;
  static constexpr std::size_t SENSOR_ENERGY = 4;
  static constexpr std::size_t SENSOR_SLEEP = 5;
  static constexpr std::size_t SENSOR_HEALTH = 6;
  static constexpr std::size_t SENSORS_NUM = 7;

  virtual ~SensorsContract() = default;

  // The gauge at `index` (0 to 6) of the column's arSensors.
  virtual SensorContract& sensorAt(std::size_t index) = 0;
};

}  // namespace game
