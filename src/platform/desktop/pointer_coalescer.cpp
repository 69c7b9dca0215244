#include "platform/desktop/pointer_coalescer.h"

#include <utility>

namespace platform {

PointerCoalescer::PointerCoalescer(Target target) : target_(std::move(target)) {}

void PointerCoalescer::move(engine::Point p, bool fromMouse) {
  // A finger's move after a mouse's (or the other way) keeps the mouse's
  // cursor update: the cursor follows where the pointer ends up.
  const bool mouse = fromMouse || (waiting_ && waiting_->fromMouse);
  waiting_ = Move{p, mouse};
}

void PointerCoalescer::down(engine::Point p) {
  flush();
  target_.down(p);
}

void PointerCoalescer::up(engine::Point p) {
  flush();
  target_.up(p);
}

void PointerCoalescer::flush() {
  if (!waiting_) return;
  // Taken first: what the move sets off may read more input.
  const Move m = *std::exchange(waiting_, std::nullopt);
  target_.move(m.at, m.fromMouse);
}

}  // namespace platform
