#include "engine/core/context.h"

#include <cstdio>
#include <cstdlib>

#include "engine/tween/tweens.h"

namespace engine {

namespace {
Context* currentContext = nullptr;
}

Context::Context() : tweens_(std::make_unique<Tweens>(clock_)), previous_(currentContext) {
  currentContext = this;
}

Context::~Context() {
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
