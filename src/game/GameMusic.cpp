/*
 * Keeps one tune going through a single channel pointer that doubles as the playing flag: toPlay
 * fills or empties it, and the end listener refills it through start.
 */
#include "game/GameMusic.h"

#include "engine/core/context.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"

namespace game {

double GameMusic::modelVolume() {
  // The model counts in percent, the channel from 0 to 1: 40 becomes 0.4.
  return static_cast<double>(PomvaleModel::getInstance().soundVol) / 100.0;
}

void GameMusic::toPlay(const std::string& id, bool play, double startMs) {
  if (id != PomvaleSound::BIG_WELCOME) return;
  if (play) {
    if (!channel_) start(startMs);
  } else if (channel_) {
    // Dropped before the stop, so that a stop cannot count as the tune's end and start it again.
    endListener_.reset();
    channel_->stop();
    channel_.reset();
  }
}

void GameMusic::start(double startMs) {
  volume_ = modelVolume();
  auto* sounds = engine::Context::current().sounds();
  channel_ = sounds ? sounds->play(bgWelcome_, startMs, volume_) : nullptr;
  // No channel: silent now; the next toPlay tries again.
  if (!channel_) return;
  endListener_ = channel_->onEnd([this] {
    endListener_.reset();
    channel_.reset();
    start(kRepeatFromMs);
  });
}

void GameMusic::toChangeGameMusicVolume() {
  if (!channel_) return;
  volume_ = modelVolume();
  channel_->setVolume(volume_);
}

}  // namespace game
