/*
 * Gives each of two tiles the other's position as its target, runs one Game1SliceMover for each,
 * and passes the end of the upper tile's movement to the owner. The grid and the selection are
 * left as they are; updating them is the owner's part.
 */
#include "game/veiw/games/marmaladeBearGame/view/Game2SlicesMover.h"

#include <utility>

#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"
#include "game/veiw/games/marmaladeBearGame/view/GameField.h"

namespace game::match3 {

std::shared_ptr<Game2SlicesMover> Game2SlicesMover::start(std::weak_ptr<IMoveOwner> owner,
                                                          bool back, SlicePtr a, SlicePtr b,
                                                          double duration) {
  auto mover = std::make_shared<Game2SlicesMover>(std::move(owner), back);
  // One missing tile is enough to replace both by the selected ones, so select1 and select2 must
  // then be set.
  if (!a || !b) {
    auto& model = GameModel::getInstance();
    a = model.arSlicesMc[model.select1->stb][model.select1->str];
    b = model.arSlicesMc[model.select2->stb][model.select2->str];
  }
  mover->begin(std::move(a), std::move(b), duration);
  return mover;
}

Game2SlicesMover::Game2SlicesMover(std::weak_ptr<IMoveOwner> owner, bool back)
    : prevObj_(std::move(owner)), toOldPlace_(back) {}

void Game2SlicesMover::begin(SlicePtr a, SlicePtr b, double duration) {
  const auto field = GameModel::getInstance().gameField.lock();
  // Without a field, or at equal depth, a counts as the upper tile.
  const bool aBelow = field && field->getMcDepth(*a) < field->getMcDepth(*b);
  mc1_ = aBelow ? b : a;
  mc2_ = aBelow ? a : b;
  // Both targets are stored before either mover exists, because each mover copies its target on
  // construction and then starts changing its tile.
  mc1_->pointMoveSelectX = static_cast<int>(mc2_->x);
  mc1_->pointMoveSelectY = static_cast<int>(mc2_->y);
  mc2_->pointMoveSelectX = static_cast<int>(mc1_->x);
  mc2_->pointMoveSelectY = static_cast<int>(mc1_->y);
  // Both last equally long; the silent one goes first so that it has taken its
  // final place when the other one's end is reported.
  std::weak_ptr<Game2SlicesMover> weak = weak_from_this();
  mc2Mover_ = Game1SliceMover::start(mc2_, duration);
  mc1Mover_ = Game1SliceMover::start(mc1_, duration, [weak] {
    if (auto self = weak.lock()) self->moveReady();
  });
}

void Game2SlicesMover::moveReady() {
  if (auto owner = prevObj_.lock()) owner->moveReady(toOldPlace_);
}

}  // namespace game::match3
