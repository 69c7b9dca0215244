/*
 * Small helpers for screens that lean on the running context and the model, so callers need not
 * check for a missing sound or art part.
 */
#include "game/ScreenKit.h"

#include "engine/core/context.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"

namespace game {

engine::Tweens& gameTweens() {
  return engine::Context::current().tweens();
}

void playClickSound() {
  if (auto& sound = PomvaleModel::getInstance().sound)
    sound->playSound(PomvaleSound::USER_WAS_CLICK);
}

std::shared_ptr<engine::Node> partOr(const std::shared_ptr<engine::Node>& parent,
                                     const char* name) {
  if (parent) {
    if (auto found = parent->find(name)) return found;
  }
  // With a null parent the bare node is returned loose, attached to nothing.
  auto stand = std::make_shared<engine::Node>();
  stand->name = name;
  if (parent) parent->addChild(stand);
  return stand;
}

}  // namespace game
