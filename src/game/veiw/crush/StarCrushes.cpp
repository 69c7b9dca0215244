/*
 * Throws bursts of stars and moves them one clock frame at a time. A star knows its slot in the
 * layer's arCrushes; when step() finds it off the canvas, it hands that index to crushComplete(),
 * which empties the slot and removes the star.
 */
#include "game/veiw/crush/StarCrushes.h"

#include <algorithm>

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/veiw/crush/StarCrushAlone.h"

namespace game {

namespace {
// Uniform in [low, high).
double between(double low, double high) {
  return low + engine::Context::current().random().next() * (high - low);
}
}  // namespace

StarCrushAlone::StarCrushAlone(StarCrushes& layer, std::size_t index, int picture)
    : index(index), layer_(layer) {
  name = "star";
  mouseEnabled = false;
  mc = createClip("userInfoStarMC");
  mc->gotoAndStop(picture);
  addChild(mc);
  motion_ = engine::Context::current().clock().onFrame([this] { step(); });
}

void StarCrushAlone::step() {
  mc->rotation += rotationV;
  // Moves first, then adds gravity: a star starting with vy = -20 rises 20, 19, 18 and so on, 210
  // units in all, before it falls.
  x += vx;
  y += vy;
  vy += ay;
  const double onCanvasX = x + layer_.x, onCanvasY = y + layer_.y;
  // The top edge is not tested, since a star above it still falls back. The call must stay last,
  // as it can release this star.
  if (onCanvasX < 0 || onCanvasX > PomvaleModel::ORIGINAL_WIDTH ||
      onCanvasY > PomvaleModel::ORIGINAL_HEIGHT)
    layer_.crushComplete(index);
}

void StarCrushAlone::toDelete() {
  motion_.reset();
}

StarCrushes::StarCrushes() {
  name = "crush";
  mouseEnabled = false;
}

StarCrushes::~StarCrushes() = default;

void StarCrushes::toCreateNewCrush(double atX, double atY, double rotation) {
  for (int k = 1; k <= STARS_PER_BURST; ++k) {
    // The current size is the slot that push_back() below fills, and k doubles as the picture's
    // frame.
    auto star = std::make_shared<StarCrushAlone>(*this, arCrushes.size(), k);
    star->x = atX;
    star->y = atY;
    star->scaleX = star->scaleY = between(0.3, 0.7);
    star->rotation = rotation;
    star->rotationV = between(-20, 20);
    star->vx = between(-10, 10);
    star->vy = between(-20, 10);
    addChildAt(star, 0);
    arCrushes.push_back(star);
  }
}

void StarCrushes::crushComplete(std::size_t index) {
  if (index >= arCrushes.size() || !arCrushes[index]) return;
  const auto star = std::exchange(arCrushes[index], nullptr);  // alive until we are done
  star->toDelete();
  removeChild(star.get());
  // Slots are emptied and not erased, as erasing would shift the indices the other stars hold.
  // After two bursts the list keeps 40 slots until the last star is gone.
  if (std::all_of(arCrushes.begin(), arCrushes.end(), [](const auto& s) { return !s; }))
    arCrushes.clear();
}

std::size_t StarCrushes::flying() const {
  return static_cast<std::size_t>(std::count_if(arCrushes.begin(), arCrushes.end(),
                                                [](const auto& s) { return s != nullptr; }));
}

void StarCrushes::toDelete() {
  for (auto& star : arCrushes)
    if (star) star->toDelete();
  arCrushes.clear();
  removeChildren();
}

}  // namespace game
