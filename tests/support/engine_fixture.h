#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/context.h"
#include "engine/display/shape.h"
#include "engine/display/stage.h"

namespace test {

// A fresh engine world per test: its own virtual clock and a 1600 x 901 stage.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : stage(std::make_shared<engine::Stage>(ctx.clock(), 1600, 901)) {
    ctx.setStage(stage.get());
  }
  ~EngineTest() override { ctx.setStage(nullptr); }

  engine::Clock& clock() { return ctx.clock(); }

  // A filled rectangle node.
  static std::shared_ptr<engine::Shape> box(double x, double y, double w, double h,
                                            double fillAlpha = 1) {
    auto s = std::make_shared<engine::Shape>();
    s->graphics().beginFill(0x3388cc, fillAlpha);
    s->graphics().drawRect(0, 0, w, h);
    s->x = x;
    s->y = y;
    return s;
  }

  engine::Context ctx;
  std::shared_ptr<engine::Stage> stage;
};

}  // namespace test
