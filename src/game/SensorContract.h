#pragma once

namespace game {

// What the model and the game clock need of one need gauge of the care scene.
// The gauge keeps the live value: callers change it, then save the gauge's
// (limited) value into the animal's record. The real gauge (Sensor) implements
// this contract.
class SensorContract {
 public:
  virtual ~SensorContract() = default;

  // Value + delta, limited to 0..max (coins 0..1000, the rest 0..100).
  // `bad` is the fall flag: true animates a fall, false a rise.
  virtual void toAddVolume(double delta, bool bad) = 0;
  // Value set, limited to 0..max, animated as a fall or a rise.
  virtual void toChangeVolume(double value, bool bad) = 0;
  // The limited value the gauge holds now.
  virtual double getVolume() const = 0;
};

}  // namespace game
