/*
 * Runs a frame callback on the browser's animation frames through a heap state that outlives the
 * loop object: the destructor only marks it stopped, and the browser's next call frees it.
 */
#include "platform/web/frame_loop.h"

#include <emscripten/html5.h>

#include <algorithm>

namespace platform::web {

struct FrameLoop::State {
  std::function<void(double)> frame;
  double maxStepMs;
  double lastMs = -1;
  bool stopped = false;
};

namespace {

EM_BOOL onAnimationFrame(double nowMs, void* user) {
  auto* state = static_cast<FrameLoop::State*>(user);
  if (state->stopped) {
    // The loop was destroyed since the last frame: this was the browser's last call.
    delete state;
    return EM_FALSE;
  }
  // Kept within 0 and maxStepMs: with a limit of 250, timestamps 1000 then 1600 give 250, not 600.
  const double elapsed =
      state->lastMs < 0 ? 0 : std::clamp(nowMs - state->lastMs, 0.0, state->maxStepMs);
  state->lastMs = nowMs;
  state->frame(elapsed);
  return EM_TRUE;
}

}  // namespace

FrameLoop::FrameLoop(std::function<void(double)> frame, double maxStepMs)
    : state_(new State{std::move(frame), maxStepMs}) {
  emscripten_request_animation_frame_loop(onAnimationFrame, state_);
}

FrameLoop::~FrameLoop() {
  state_->frame = nullptr;
  state_->stopped = true;
}

}  // namespace platform::web
