#pragma once

#include <memory>

#include "engine/display/node.h"
#include "engine/display/teardown.h"
#include "engine/tween/tweens.h"

namespace game {

// What every screen, panel and mini-game of the zoo is built with.

// The running game's tweens.
engine::Tweens& gameTweens();

// The soft click of a pressed button (only where the game's sound list has one).
void playClickSound();

// A named part of the art, or, where the art lacks it, a bare node standing in
// under that name, so a missing piece never stops the game.
std::shared_ptr<engine::Node> partOr(const std::shared_ptr<engine::Node>& parent, const char* name);

// Tears a component down: its own toDelete first (what the game says must end),
// then the engine's teardown of its subtree as the safety net (no tween,
// listener or owned registration of it runs on), out of its container, and its
// model field cleared.
template <typename Component>
void tearDown(std::shared_ptr<Component>& field) {
  if (!field) return;
  const auto component = std::exchange(field, nullptr);
  component->toDelete();
  engine::teardown(*component);
  component->removeFromParent();
}

}  // namespace game
