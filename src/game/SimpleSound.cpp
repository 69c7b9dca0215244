/*
 * Plays one effect on a channel of the context's sound service, at a volume taken from the model,
 * and passes its slot number to the manager when the channel ends.
 */
#include "game/SimpleSound.h"

#include "engine/core/context.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"

namespace game {

SimpleSound::SimpleSound(PomvaleSound& manager, std::size_t num, std::string id)
    : manager_(manager), num_(num), id_(std::move(id)), symbol_(PomvaleSound::effectSymbol(id_)) {}

void SimpleSound::toPlay(bool play) {
  if (!play) {
    if (channel_) {
      // Dropped before the stop, so stopping by hand cannot reach the manager through this
      // listener.
      endListener_.reset();
      channel_->stop();
    }
    return;
  }
  auto* sounds = engine::Context::current().sounds();
  if (!symbol_.empty() && sounds) {
    channel_ = sounds->play(symbol_, 0, 1);
    // Without a channel the effect stays silent and keeps its slot.
    if (channel_) endListener_ = channel_->onEnd([this] { manager_.toDeleteSimpleSound(num_); });
  }
  toChangeSost();
}

void SimpleSound::toChangeSost() {
  volume_ = PomvaleModel::getInstance().gameSimpleSound ? 1 : 0;
  if (channel_) channel_->setVolume(volume_);
}

void SimpleSound::toDelete() {
  toPlay(false);
  channel_.reset();
  volume_ = 0;
  symbol_.clear();
}

}  // namespace game
