/*
 * Keeps one current context in a file-level pointer and restores the one before it on destruction,
 * so contexts nest like a stack and must be destroyed in reverse order of construction. Each also
 * adds its live counts to its own inspector's dumps.
 */
#include "engine/core/context.h"

#include <cstdio>
#include <cstdlib>

#include "engine/audio/sound_service.h"
#include "engine/tween/tweens.h"

namespace engine {

namespace {
Context* currentContext = nullptr;
}

Context::Context() : tweens_(std::make_unique<Tweens>(clock_)), previous_(currentContext) {
  currentContext = this;
  liveInDumps_ = inspector_.add("live", [this] {
    const LiveCounts live = liveCounts();
    return nlohmann::json{{"tweens", live.tweens},
                          {"timers", live.timers},
                          {"frameHandlers", live.frameHandlers},
                          {"subscriptions", live.subscriptions},
                          {"voices", live.voices}};
  });
}

LiveCounts Context::liveCounts() const {
  // Without a sound service the voices count as 0.
  return {tweens_->size(), clock_.pendingTasks(), clock_.frameHandlers(), Subscription::liveCount(),
          sounds_ ? sounds_->busyVoices() : 0};
}

Context::~Context() {
  // Goes first because its callback reads tweens_, which is null after the next line.
  liveInDumps_.reset();
  tweens_.reset();  // tweens unhook from the clock before it goes
  currentContext = previous_;
}

Context& Context::current() {
  if (!currentContext) {
    std::fputs("engine: no running context (construct an engine::Context first)\n", stderr);
    std::abort();
  }
  return *currentContext;
}

bool Context::exists() {
  return currentContext != nullptr;
}

}  // namespace engine
