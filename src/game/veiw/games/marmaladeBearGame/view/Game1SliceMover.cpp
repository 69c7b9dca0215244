/*
 * Moves a tile by two chained tweens of its scale, fold() down to 0 and unfold() back to 1, each
 * lasting the full duration. Position and tint are not tweened themselves: the update callbacks
 * derive both from the current scale. The target is read from the tile's pointMoveSelectX and
 * pointMoveSelectY in the constructor, so the caller must set them before start().
 */
#include "game/veiw/games/marmaladeBearGame/view/Game1SliceMover.h"

#include <cmath>
#include <utility>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/NumberRules.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace game::match3 {

namespace {
constexpr double kCell = GameModel::GAME_SLICE_WIDTH;
}

std::shared_ptr<Game1SliceMover> Game1SliceMover::start(SlicePtr tile, double duration,
                                                        std::function<void()> ready) {
  auto mover = std::make_shared<Game1SliceMover>(std::move(tile), duration, std::move(ready));
  mover->fold();
  return mover;
}

Game1SliceMover::Game1SliceMover(SlicePtr tile, double duration, std::function<void()> ready)
    : mc_(std::move(tile)),
      duration_(duration),
      ready_(std::move(ready)),
      pointMoveSelectX_(mc_->pointMoveSelectX),
      pointMoveSelectY_(mc_->pointMoveSelectY),
      col_(mc_) {
  // An equal x means a vertical move, and anything else counts as horizontal, so the target has to
  // be a direct neighbour. With the same x and a smaller target y the direction is VECTOR_UP, as y
  // grows downwards.
  if (pointMoveSelectX_ == mc_->x)
    vector_ = pointMoveSelectY_ < mc_->y ? VECTOR_UP : VECTOR_DN;
  else
    vector_ = pointMoveSelectX_ < mc_->x ? VECTOR_LF : VECTOR_RG;
}

void Game1SliceMover::tint(double sign) {
  // The offset is 0 at full scale and 200 at scale 0. At scale 0.25 it is 150, applied as -150
  // while folding and +150 while unfolding.
  const double v = roundHalfUp(colKoeff * (1 - movingScale()));
  col_.cSetTransform({sign * v, sign * v, sign * v});
}

void Game1SliceMover::fold() {
  // The callbacks hold the mover weakly, so they do not keep it alive: once its owner drops it,
  // they do nothing and `ready` is not called.
  std::weak_ptr<Game1SliceMover> weak = weak_from_this();
  engine::Context::current().tweens().add(
      mc_, {{vertical() ? "scaleY" : "scaleX", 0}},
      {.time = duration_,
       .transition = engine::Ease::InCirc,
       .onUpdate =
           [weak] {
             auto self = weak.lock();
             if (!self) return;
             const double s = self->movingScale();
             self->tint(-1);
             // Scaling shrinks the tile towards its top left corner. Going up or left, that is
             // already the shared edge, so the position stays. Going down or right, the tile must
             // slide: y starts one cell short of the target at scale 1 and reaches it at scale 0.
             if (self->vector_ == VECTOR_DN) self->mc_->y = self->pointMoveSelectY_ - kCell * s;
             if (self->vector_ == VECTOR_RG) self->mc_->x = self->pointMoveSelectX_ - kCell * s;
           },
       .onComplete =
           [weak] {
             if (auto self = weak.lock()) self->unfold();
           }});
}

void Game1SliceMover::unfold() {
  mc_->toSelect(false);
  std::weak_ptr<Game1SliceMover> weak = weak_from_this();
  engine::Context::current().tweens().add(mc_, {{vertical() ? "scaleY" : "scaleX", 1}},
                                          {.time = duration_,
                                           .transition = engine::Ease::OutCirc,
                                           .onUpdate =
                                               [weak] {
                                                 auto self = weak.lock();
                                                 if (!self) return;
                                                 const double s = self->movingScale();
                                                 auto& tile = *self->mc_;
                                                 self->tint(+1);
                                                 const double tx = self->pointMoveSelectX_,
                                                              ty = self->pointMoveSelectY_;
                                                 // The mirror image of the fold. Going down or right,
                                                 // the tile grows from the target position itself.
                                                 // Going up or left, it starts a full cell past the
                                                 // target, at the shared edge, and closes in: at
                                                 // scale 0.75 it is still a quarter of a cell away.
                                                 if (self->vector_ == VECTOR_DN) tile.y = ty;
                                                 if (self->vector_ == VECTOR_UP)
                                                   tile.y = ty + kCell * (1 - s);
                                                 if (self->vector_ == VECTOR_LF)
                                                   tile.x = tx + kCell * (1 - s);
                                                 if (self->vector_ == VECTOR_RG) tile.x = tx;
                                               },
                                           .onComplete =
                                               [weak] {
                                                 auto self = weak.lock();
                                                 if (self && self->ready_) self->ready_();
                                               }});
}

}  // namespace game::match3
