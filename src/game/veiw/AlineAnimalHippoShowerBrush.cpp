/*
 * Shows one of the shower clip's three brush pictures according to the pointer. toReady brings up
 * the resting brush and listens for a press on the area; onDown then adds the out, release and
 * move listeners, and each move goes through brushStep. Out or release leads back to toIdle, which
 * drops those three but keeps the press listener for the next scrub.
 */
#include "game/veiw/AlineAnimalHippoShowerBrush.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/events/event.h"
#include "engine/tween/tweens.h"

namespace game {

namespace {
engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}
constexpr double kShowTime = 0.2;
constexpr double kIdleShowTime = 0.3;
}  // namespace

AlineAnimalHippoShowerBrush::AlineAnimalHippoShowerBrush(
    const std::shared_ptr<engine::Clip>& figure, std::shared_ptr<engine::Node> brushBott)
    : area_(std::move(brushBott)) {
  for (int i = 0; i < 3; ++i) {
    // The picture named brush1 is at index 0, and so on. A clip may lack one: its entry stays
    // null, and the code below checks for that.
    brushes_[i] = figure->findAs<engine::Clip>("brush" + std::to_string(i + 1));
    if (!brushes_[i]) continue;
    brushes_[i]->stop();
    brushes_[i]->alpha = 0;
  }
}

AlineAnimalHippoShowerBrush::~AlineAnimalHippoShowerBrush() = default;

void AlineAnimalHippoShowerBrush::toReady() {
  toIdle();
  down_ = area_->onPointer(engine::events::kPointerDown,
                           [this](engine::PointerEvent& e) { onDown(e.local()); });
}

void AlineAnimalHippoShowerBrush::toIdle() {
  scrub_.clear();
  scrubbing_ = false;
  active_ = 1;
  // Fades still running from the scrub are stopped first, so that they do not compete with the
  // ones started here.
  stopTweens();
  fade(brushes_[0], 1, kIdleShowTime, true);
  fade(brushes_[1], 0, kShowTime);
  fade(brushes_[2], 0, kShowTime);
}

void AlineAnimalHippoShowerBrush::onDown(engine::Point local) {
  scrub_.clear();
  scrubbing_ = true;
  auto idle = [this](engine::PointerEvent&) { toIdle(); };
  scrub_ += area_->onPointer(engine::events::kPointerOut, idle);
  scrub_ += area_->onPointer(engine::events::kPointerUp, idle);
  scrub_ += area_->onPointer(engine::events::kPointerMove,
                             [this](engine::PointerEvent& e) { brushStep(e.local()); });
  // The press itself counts as a first step, so the right picture comes up before the pointer
  // moves.
  brushStep(local);
  fade(brushes_[0], 0, kShowTime);
}

void AlineAnimalHippoShowerBrush::brushStep(engine::Point local) {
  const engine::Rect area = area_->ownBounds();
  // The middle belongs to the right half: with a width of 444, x 221 gives brush 3 and x 222 gives
  // brush 2.
  const int next = local.x < area.width / 2 ? 3 : 2;
  const auto& brush = brushes_[next - 1];
  active_ = next;
  if (brush && brush->alpha < 1) {
    for (int i = 1; i <= 3; ++i) fade(brushes_[i - 1], i == next ? 1 : 0, kShowTime);
  }
  if (!brush || area.height <= 0) return;
  const int frames = brush->totalFrames();
  // The area is cut into equal bands, one per frame. With a height of 523 and 10 frames a band is
  // 52.3, so y 120 gives frame 3; y 523 would give 11 and is held to 10.
  const int frame = static_cast<int>(std::floor(local.y / (area.height / frames))) + 1;
  brush->gotoAndStop(std::clamp(frame, 1, frames));
}

// active_ runs from 1 to 3, and 0 is returned when that picture is missing.
int AlineAnimalHippoShowerBrush::activeFrame() const {
  const auto& brush = brushes_[active_ - 1];
  return brush ? brush->currentFrame() : 0;
}

void AlineAnimalHippoShowerBrush::fade(const std::shared_ptr<engine::Clip>& brush, double to,
                                       double time, bool circIn) {
  if (!brush) return;
  tweens().add(brush, {{"alpha", to}},
               {.time = time, .transition = circIn ? engine::Ease::InCirc : engine::kDefaultEase});
}

void AlineAnimalHippoShowerBrush::stopTweens() {
  for (const auto& brush : brushes_)
    if (brush) tweens().removeTweens(brush);
}

void AlineAnimalHippoShowerBrush::toDelete() {
  down_.reset();
  scrub_.clear();
  scrubbing_ = false;
  if (engine::Context::exists()) stopTweens();
}

}  // namespace game
