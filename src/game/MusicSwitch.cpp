/*
 * Flips the music on a click and shows its state as one of two frames of a single clip, read back
 * from the sound object after each flip rather than from a flag kept here.
 */
#include "game/MusicSwitch.h"

#include "engine/events/event.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"

namespace game {

MusicSwitch::MusicSwitch() : mc_(createClip(SYMBOL)) {
  name = "musicSwitch";
  x = X;
  y = Y;
  mc_->name = SYMBOL;
  mc_->buttonMode = true;
  mc_->mouseChildren = false;
  addChild(mc_);
  show();
  subs_ += mc_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
    if (auto& sound = PomvaleModel::getInstance().sound) {
      sound->toSwitchMusic(!sound->musicOn());
      show();
    }
  });
}

MusicSwitch::~MusicSwitch() = default;

void MusicSwitch::show() {
  const auto& sound = PomvaleModel::getInstance().sound;
  // With no sound object the off frame shows, and a click changes nothing.
  mc_->gotoAndStop(sound && sound->musicOn() ? FRAME_ON : FRAME_OFF);
}

void MusicSwitch::toDelete() {
  subs_.clear();
  removeChildren();
}

}  // namespace game
