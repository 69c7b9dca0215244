/*
 * Moves one shape through its fall: random look, speed and drift at creation, then a step per
 * frame that moves it, tests the screen edges and tests the catcher. The shape does not remove
 * itself but tells the game its number. Food goes at the first touch, while another shape is
 * knocked off and keeps stepping until it is off screen.
 */
#include "game/veiw/games/gameHippo/Game1Fugure.h"

#include <cmath>

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/veiw/games/gameHippo/Game1.h"

namespace game {

namespace {
constexpr double kMargin = 100;     // how far off the screen a shape is gone
constexpr double kDrift = 50;       // of the difficulty, the sideways spread
constexpr double kDriftShare = 50;  // a shape closes 1/50 of the way to its point per tick
constexpr double kKnockSpeed = 15;  // at least, sideways, plus up to 10 more
constexpr double kKnockSpin = 3;
constexpr double kKnockRise = -2;

double r() {
  return engine::Context::current().random().next();
}
}  // namespace

Game1Fugure::Game1Fugure(Game1& game, int difficulty, std::uint32_t index,
                         std::shared_ptr<engine::Node> catcher)
    : num(index), game_(&game), catcher_(std::move(catcher)) {
  name = "fugure";
  mouseEnabled = false;
  const double d = difficulty;
  food = r() < 0.5;
  mc = createClip("game1_fugure");
  // A draw of 0.37 gives frame 4, or 14 for food.
  mc->gotoAndStop(int(std::floor(r() * SHAPES_PER_KIND)) + 1 + (food ? SHAPES_PER_KIND : 0));
  mc->scaleX = mc->scaleY = SHAPE_SCALE;
  addChild(mc);
  // At difficulty 4 the speed starts at 5 to 7 and grows by 0 to 0.2 per tick.
  yv = std::round(r() * d / 2 + 5);
  ya = std::round(r() * d / 2) / 10;
  xv = 0;
  rot = r() * 10 - 5;
  x = r() * PomvaleModel::ORIGINAL_WIDTH;
  y = 0;
  const double side = r() < 0.5 ? -1 : 1;
  pointX = x + side * kDrift * d * r();
}

void Game1Fugure::toLoop() {
  // Zero `xv` means not knocked yet: a gap of 100 to `pointX` closes by 2 this tick, and by less
  // as it narrows.
  x += xv == 0 ? (pointX - x) / kDriftShare : xv;
  rotation += rot;
  y += yv;
  yv += ya;
  if (offScreen()) return game_->toDeleteFigure(num);
  auto catcher = catcher_.lock();
  if (!wasPoint && catcher && hitTestObject(*catcher)) touched(*catcher);
}

bool Game1Fugure::offScreen() const {
  // The top is not tested, since a knocked shape flying up still leaves by a side.
  return x < -kMargin || x > PomvaleModel::ORIGINAL_WIDTH + kMargin ||
         y > PomvaleModel::ORIGINAL_HEIGHT + kMargin;
}

void Game1Fugure::touched(const engine::Node& catcher) {
  wasPoint = true;  // it counts once
  if (food) return game_->toEatFigure(num);
  xv = r() * 10 + kKnockSpeed;
  // Knocks the shape away from the catcher, to the left if it is left of it.
  if (x < catcher.x) xv = -xv;
  rot *= kKnockSpin;
  yv *= kKnockRise;
  game_->toCrashFigure(num);
}

void Game1Fugure::toDelete() {
  if (mc) removeChild(mc.get());
  mc.reset();
}

}  // namespace game
