/*
 * Adds a share of each level's score to a running total and counts the shown number up to it.
 * `toChange` raises the total and subscribes `step` to the frame clock; `step` advances the text
 * and ends its own subscription on arrival.
 */
#include "game/veiw/games/gameBirds/screenObject/ScoreAnimation.h"

#include <algorithm>
#include <string>

#include "engine/audio/sound_service.h"
#include "engine/core/context.h"
#include "game/NumberRules.h"
#include "game/veiw/games/gameBirds/KnockDownGame.h"

namespace game {

namespace {
void show(engine::TextField* field, std::int64_t value) {
  if (field) field->setText(std::to_string(value));
}
}  // namespace

ScoreAnimation::ScoreAnimation(std::shared_ptr<engine::Clip> score,
                               std::shared_ptr<engine::TextField> highScore)
    : score_(std::move(score)),
      txtScore_(score_ ? score_->findAs<engine::TextField>("txtScore") : nullptr),
      txtHighScore_(std::move(highScore)) {
  show(txtScore_.get(), 0);
  show(txtHighScore_.get(), 0);
}

void ScoreAnimation::toChange(std::int64_t score) {
  show(txtHighScore_.get(), scoreSum_);
  // Counting goes on from the number on show.
  shown_ = txtScore_ ? std::atoll(txtScore_->text().c_str()) : 0;
  // Adds about a fifth of the score, as a multiple of 5: 130 / 25 is 5.2, which rounds to 5 and
  // adds 25, so the count takes five frames.
  scoreSum_ += static_cast<std::int64_t>(roundHalfUp(static_cast<double>(score) / 25)) * STEP;
  if (!KnockDownGame::soundEffectMute)
    if (auto* sounds = engine::Context::current().sounds()) sounds->play("bangSound");
  counting_ = engine::Context::current().clock().onFrame([this] { step(); });
}

void ScoreAnimation::step() {
  show(txtHighScore_.get(), scoreSum_);
  // The cap keeps the count from overshooting when the text did not start on a multiple of 5.
  shown_ = std::min(shown_ + STEP, scoreSum_);
  show(txtScore_.get(), shown_);
  if (shown_ >= scoreSum_) {
    show(txtScore_.get(), scoreSum_);
    show(txtHighScore_.get(), scoreSum_);
    counting_.reset();
  }
}

}  // namespace game
