#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/audio/virtual_sound_service.h"
#include "engine/display/stage.h"
#include "game/Pomvale.h"
#include "model_test_support.h"

namespace test {

// Builds and tears down a screen (once to warm what lasts by design, such as
// caches), then ten more times: every live count must be back where it was.
template <typename BuildAndTearDown>
void expectRoundTripsLeaveNothing(engine::Context& ctx, BuildAndTearDown roundTrip,
                                  int times = 10) {
  // A millisecond lets the engine drop what died with the screen (tweens of
  // gone nodes go at the next sample).
  auto settled = [&ctx] {
    ctx.clock().advance(1);
    return ctx.liveCounts();
  };
  roundTrip();
  const engine::LiveCounts before = settled();
  for (int i = 0; i < times; ++i) roundTrip();
  EXPECT_EQ(settled(), before);
}

// A running web entry on a 1600 x 901 stage, with a small art library that
// has every symbol the opening screens drive (plain boxes: the tests check
// the code, the real art has its own checks).
class ScreensTest : public ModelTest {
 protected:
  ScreensTest() {
    art.addDocument("screens.svg", R"(<svg xmlns="http://www.w3.org/2000/svg">
      <g data-symbol="mainFonFirstPageMC"><rect width="1600" height="901" fill="#8fd3f4"/></g>
      <g data-symbol="mainFonFirstPage01" data-size="1600 300"><rect width="1600" height="300" fill="#4fa84a"/></g>
      <g data-symbol="mainFonFirstPage02" data-size="1600 350"><rect width="1600" height="350" fill="#6fc25a"/></g>
      <g data-symbol="mainFonFirstPage03" data-size="1600 400"><rect width="1600" height="400" fill="#9bd67a"/></g>
      <g data-symbol="PomvaleLogo1"><rect x="-300" y="-100" width="600" height="200" fill="#f6a33b"/></g>
      <g data-symbol="PomvaleLogo2"><circle r="60" fill="#e8553e"/></g>
      <g data-symbol="PomvaleLogo3"><rect x="-400" y="0" width="800" height="180" fill="#7c5a3a"/></g>
      <g data-symbol="fisrtScreenProgressBarMc"><rect x="-380" y="-30" width="760" height="60" fill="#fff"/>
        <rect data-name="bar" x="-360" y="-20" width="720" height="40" fill="#8c4"/></g>
      <g data-symbol="StartBottTempMC"><rect x="-160" y="-60" width="320" height="120" fill="#f6a33b"/></g>
      <g data-symbol="videoPlayStartBottMc"><circle r="100" fill="#f6a33b"/></g>
      <g data-symbol="test_mc_mc"><text data-text="true" data-name="txt" x="0" y="0"
        data-width="600" data-height="400" data-multiline="true" font-size="20"></text></g>
    </svg>)");
    ctx.setAssets(&art);
    sounds.addSound("click", 100);
    sounds.addSound("bgWelcome", 15000);
    ctx.setSounds(&sounds);
  }
  ~ScreensTest() override {
    if (entry) stage->removeChild(entry.get());
    entry.reset();
    ctx.setAssets(nullptr);
    ctx.setSounds(nullptr);
  }

  game::Pomvale& startGame() {
    entry = game::Pomvale::create(game::EntryPlatform{1600, 901, true});
    stage->addChild(entry);
    return *entry;
  }
  void waitMs(double ms) {
    for (double left = ms; left > 0; left -= 10) ctx.clock().advance(std::min(left, 10.0));
  }
  void click(const std::shared_ptr<engine::Node>& node) {
    const engine::Rect r = node->bounds(nullptr);
    const engine::Point p{r.x + r.width / 2, r.y + r.height / 2};
    stage->pointerMove(p);
    stage->pointerDown(p);
    stage->pointerUp(p);
  }

  // How many click sounds have started so far.
  int clickSounds() const {
    int n = 0;
    for (const auto& p : sounds.plays()) n += p.symbol == "click";
    return n;
  }

  engine::AssetLibrary art;
  engine::VirtualSoundService sounds{ctx.clock()};
  std::shared_ptr<engine::Stage> stage = std::make_shared<engine::Stage>(ctx.clock(), 1600, 901);
  std::shared_ptr<game::Pomvale> entry;
};

}  // namespace test

namespace engine {
inline std::ostream& operator<<(std::ostream& out, const LiveCounts& live) {
  return out << "{tweens " << live.tweens << ", timers " << live.timers << ", frame handlers "
             << live.frameHandlers << ", subscriptions " << live.subscriptions << ", voices "
             << live.voices << "}";
}
}  // namespace engine
