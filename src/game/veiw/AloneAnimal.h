#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "game/graph/KavColorTransform.h"
#include "game/veiw/AloneAnimalPoses.h"

namespace game {

class AloneAnimalArray;
class AnimalEyes;
class AnimalHead;

// The animal figure of the care scene, and the figure contract every pose
// keeps. The roster creates a figure with its place `num`, calls toCreate,
// later toDeleteViz, and when the figure has reported (readyForDelete) it
// calls toDelete and builds the next pose.
//
// This class is the usual pose: the current animal's clip flickers in as a
// white silhouette, takes on its colours darkened by its dirt and the animal
// calls. The action poses derive from it: they replace toCreate (their own
// clip and entrance), toDeleteViz (their own exit, ending with one
// readyForDelete()) and prepareForDelete (their own timers, tweens, filters
// and children), and keep the cleanliness display and toDelete.
class AloneAnimal : public engine::Node, public AloneAnimalPoses {
 public:
  // Look modes of the eyes.
  static constexpr int LOOK_TO_PLACE = 0;
  static constexpr int LOOK_TO_NOSE = 4;
  static constexpr int LOOK_TO_MAD_MOVING = 5;

  // By animal number: the usual pose's clip and how far above the bottom edge it rests.
  static constexpr std::array<const char*, 6> USUAL_CLIPS = {
      "hippo_poseUsial",  "madma_poseUsial",   "nary_usial",
      "girafe_poseUsial", "gazelle_poseUsial", "lion_poseUsial"};
  static constexpr std::array<double, 6> RESTING_RISE = {100, 180, 100, 250, 180, 250};
  // The frame ticks of the entrance on which the silhouette shows; it stays from the last.
  static constexpr std::array<int, 4> FLICKER_TICKS = {3, 10, 15, 17};

  explicit AloneAnimal(std::uint32_t num);
  ~AloneAnimal() override;

  virtual void toCreate();
  // The usual pose has no exit: it reports on the next frame tick, once.
  virtual void toDeleteViz();
  // Ends the entrance, the colour helper, the eyes and head and whatever the
  // pose ran (prepareForDelete), and removes the clip.
  void toDelete();
  // Shows the current animal's cleanliness: the tint, if the pose tints the
  // whole figure, and the dirt spots.
  void toChangeCleanForBody(std::uint32_t clean);
  // The entrance fade is over: the animal calls.
  void animalToVizReady();

  // The roster this figure reports to; set by the roster when it builds the pair.
  void setRoster(std::weak_ptr<AloneAnimalArray> roster) { roster_ = std::move(roster); }

  std::uint32_t num;
  std::string poseType;
  std::shared_ptr<engine::Clip> animalMc;
  std::unique_ptr<KavColorTransform> colAnimal;
  double yPosition = 0;

  // What the figure shows, for dumps.
  bool entering() const { return entrance_.active(); }
  bool reported() const { return reported_; }
  const std::string& clipSymbol() const { return clipSymbol_; }

 protected:
  virtual void prepareForDelete() {}
  // Tells the roster that the exit is over; only the first call counts.
  void readyForDelete();

  // The usual clip of the current animal, placed at its resting height and
  // scaled; a pose with its own clip calls this with its symbol.
  void placeClip(const std::string& symbol, double restingRise);
  // Makes the eyes and head of the clip the model's current ones.
  void createEyesAndHead();
  // The offset that shows a cleanliness on all three colours: 0 clean, -100 filthy.
  static double cleanOffset(double clean) { return clean - 100; }
  static double currentClean();
  void setDirtSpots(double clean);

 private:
  void entranceStep();

  std::weak_ptr<AloneAnimalArray> roster_;
  std::string clipSymbol_;
  std::shared_ptr<AnimalEyes> eyes_;
  std::shared_ptr<AnimalHead> head_;
  int entranceCounter_ = 0;
  engine::Subscription entrance_;
  engine::Subscription exit_;
  bool reported_ = false;
};

}  // namespace game
