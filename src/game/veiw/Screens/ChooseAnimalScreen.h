#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"
#include "game/veiw/Screens/ChooseAnimalScreenAlone.h"

namespace game {

class NickName;
class PomvaleModel;

// The six animals in their landscape, one of which the player picks: after
// the intro video (first-choice mode: a first animal, or one of the animals
// already taken into care) or after a passed quiz (new-animal mode: one not
// taken yet, under a banner asking for it). Without a nickname the nickname
// panel comes first. The pick is saved, the screen fades out and reports
// "choose_animal_screen".
class ChooseAnimalScreen : public engine::Node {
 public:
  // Where the grounds rest once they have slid in.
  static constexpr double GROUND_LEFT_X = 670;
  static constexpr double GROUND_RIGHT_X = 1612;
  static constexpr double GROUND_X = 800;
  static constexpr double BANNER_Y = 220;

  // How the landscape leans toward a pressed animal, by entry pressed.
  struct Lean {
    double groundLeft, groundRight, treeX;
    double shifts[6];
  };
  static const Lean LEANS[6];

  explicit ChooseAnimalScreen(bool forNew);
  ~ChooseAnimalScreen() override;

  void userWasMouseDown(std::uint32_t num);
  void userWasMouseOut();
  void userWasMouseClick(std::uint32_t num, const std::string& typeAnimal);
  void toDeleteNIckNamePan();
  void toDelete();

  // The parts, for the checks.
  const std::shared_ptr<engine::Clip>& screenClip() const { return mc; }
  const std::shared_ptr<engine::Node>& tree() const { return tree_; }
  const std::shared_ptr<engine::Node>& groundLeft() const { return grL; }
  const std::shared_ptr<engine::Node>& groundRight() const { return grR; }
  const std::shared_ptr<engine::Node>& ground() const { return gr; }
  ChooseAnimalScreenAlone& entry(std::uint32_t num) const { return *arMcs.at(num); }
  const std::shared_ptr<NickName>& nickNamePanel() const { return nickNamePan; }
  const std::shared_ptr<engine::Bitmap>& banner() const { return chooseTxt; }
  bool forNewAnimal() const { return forNew; }
  bool chosen() const { return chosen_; }

 private:
  void groundsBack();

  PomvaleModel& model;
  std::shared_ptr<engine::Clip> mc;
  std::shared_ptr<engine::Node> tree_, grL, grR, gr;
  std::vector<std::unique_ptr<ChooseAnimalScreenAlone>> arMcs;
  bool forNew;
  std::shared_ptr<NickName> nickNamePan;
  std::shared_ptr<engine::Bitmap> chooseTxt;
  // Once an animal is picked the screen only fades out: later presses and
  // clicks are ignored, so the pick is saved and reported once.
  bool chosen_ = false;
};

}  // namespace game
