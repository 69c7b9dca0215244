#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/text_field.h"
#include "game/SensorContract.h"
#include "game/graph/KavColorTransform.h"

namespace game {

class Sensors;

// One need gauge of the care scene: an icon and a bar that slides to the
// value, one unit per frame tick. A rise ends with a bright pulse; a fall
// trembles and flickers dark on the way. The gauge keeps the live value, which
// the model and the clock then save. The star gauge also carries the quiz
// icon, offered at 100 stars.
class Sensor : public engine::Node, public SensorContract {
 public:
  static constexpr const char* SENSOR_IS_1COIN = "sensor_is_coin";
  static constexpr const char* SENSOR_IS_2STAR = "sensor_is_star";
  static constexpr const char* SENSOR_IS_3ICON = "sensor_is_icon";
  static constexpr const char* SENSOR_IS_4BRUSH = "sensor_is_brush";
  static constexpr const char* SENSOR_IS_5EAT = "sensor_is_eat";
  static constexpr const char* SENSOR_IS_6CLEAN = "sensor_is_clean";
  static constexpr const char* SENSOR_IS_7HEALTH = "sensor_is_health";
  static constexpr double quizzIcoScale = 0.7;
  // Where the quiz icon stands, right of the gauge, and where its bursts fly from.
  static constexpr double QUIZ_X = 180;

  // `index` is the gauge's place in the column (0 coins ... 6 health).
  Sensor(Sensors& column, std::size_t index, int frame, double startValue);
  ~Sensor() override;

  void toAddVolume(double delta, bool bad) override;
  void toChangeVolume(double value, bool bad) override;
  double getVolume() const override { return volume; }
  // Shows or hides the quiz icon, if it is fully shown.
  void toActiveQuizz(bool on);
  void toDelete();

  double volume = 0;
  std::string type;
  int frame = 1;
  double max = 100;
  bool bad = false;
  std::shared_ptr<engine::Clip> mc;
  std::shared_ptr<engine::Clip> icon;
  std::shared_ptr<engine::Node> line;

  // What the gauge shows, for dumps and checks.
  std::size_t index() const { return index_; }
  double barLength() const { return barLength_; }
  bool moving() const { return barMotion_.active(); }
  double barTarget() const { return barTarget_; }
  const std::shared_ptr<engine::Node>& quizIcon() const { return quizCont_; }
  const std::shared_ptr<engine::Clip>& quizClip() const { return quizClip_; }
  bool quizEnabled() const { return quizEnabled_; }
  std::string shownNumber() const;

 private:
  void showNumber();
  void setBarAt(double value);
  void startBarMotion();
  void barStep();
  void applyQuizRule();
  void buildQuizIcon();
  bool quizOffered() const;
  void enableQuiz(bool on);
  void quizDown();
  void quizOut();
  void quizFlip();
  void quizFlipped();
  void quizTint(double offset);
  void starBurst();

  Sensors& column_;
  std::size_t index_;
  double barLength_;
  double barTarget_ = 0;
  std::unique_ptr<KavColorTransform> col_;
  std::shared_ptr<engine::TextField> txt_;
  engine::Subscription barMotion_;
  engine::Subscription starTap_;
  // The star gauge's quiz icon.
  std::shared_ptr<engine::Node> quizCont_;
  std::shared_ptr<engine::Clip> quizClip_;
  std::unique_ptr<KavColorTransform> quizCol_;
  int phaze_ = 1;
  bool quizEnabled_ = false;
  engine::SubscriptionBag quizReactions_;
};

}  // namespace game
