#pragma once

#include <memory>

#include "game/veiw/games/marmaladeBearGame/view/Game1SliceMover.h"

namespace game::match3 {

// Told once when an exchange of two tiles has ended.
class IMoveOwner {
 public:
  virtual ~IMoveOwner() = default;
  virtual void moveReady(bool back) = 0;
};

// Two neighbouring tiles exchanging their cells, folding through their shared
// edge together.
class Game2SlicesMover : public std::enable_shared_from_this<Game2SlicesMover> {
 public:
  // Without tiles it takes those at the two selected cells.
  static std::shared_ptr<Game2SlicesMover> start(std::weak_ptr<IMoveOwner> owner, bool back = false,
                                                 SlicePtr a = nullptr, SlicePtr b = nullptr,
                                                 double duration = 0.3);
  Game2SlicesMover(std::weak_ptr<IMoveOwner> owner, bool back);

  void moveReady();
  void toDelete() {}

  // The one drawn above the other; its movement reports.
  const SlicePtr& mc1() const { return mc1_; }
  const SlicePtr& mc2() const { return mc2_; }
  bool toOldPlace() const { return toOldPlace_; }

 private:
  void begin(SlicePtr a, SlicePtr b, double duration);

  std::weak_ptr<IMoveOwner> prevObj_;
  bool toOldPlace_;
  SlicePtr mc1_, mc2_;
  std::shared_ptr<Game1SliceMover> mc1Mover_, mc2Mover_;
};

}  // namespace game::match3
