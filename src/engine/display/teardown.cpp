/*
 * Removes the subtree's tweens first, when a context exists, then cleans up its nodes.
 */
#include "engine/display/teardown.h"

#include "engine/core/context.h"
#include "engine/display/node.h"
#include "engine/tween/tweens.h"

namespace engine {

void teardown(Node& root) {
  if (Context::exists()) Context::current().tweens().removeTweensUnder(root);
  root.cleanup();
}

}  // namespace engine
