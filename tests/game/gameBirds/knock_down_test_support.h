/*
 * Gives knock-down game tests an engine context filled with drawn symbols, sounds and a store,
 * plus helpers that move time and read back what was played. The constructor parses one inline SVG
 * document into the art library and then hands the context the addresses of the library, sound
 * service and store registry. Tests advance the inherited clock by hand, dispatch clicks straight
 * to nodes and query the sound service's log of plays. The destructor undoes the wiring, which has
 * to happen before the members themselves go.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/audio/virtual_sound_service.h"
#include "engine/store/local_store.h"
#include "engine/store/memory_backend.h"
#include "game/veiw/games/gameBirds/event/ScreenEvent.h"
#include "support/engine_fixture.h"

namespace test {

// A world for the knock-down game: a small art library with the parts its
// code drives placed as in the real art, the game's sounds, and a store.
class KnockDownTest : public EngineTest {
 protected:
  // The members are already built when this body runs, so the addresses passed to the context are
  // those of finished objects. They stay valid until the destructor takes them back.
  KnockDownTest() {
    // The data-name values are the names by which parts are found, so renaming one here breaks a
    // lookup. Some symbols change size between frames, as Seat does from 6 by 16 in frame 1 to 8
    // by 18 in frame 2, so their bounds differ with the frame shown. Box keeps 30 by 30 in both of
    // its frame ranges.
    art.addDocument("knockdown.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg">
      <g data-symbol="PlayScreen">
        <rect data-name="back" width="800" height="400" fill="#fff"/>
        <g data-name="platformAndBoxHolder"/><g data-name="ballTrailHolder"/>
        <g data-name="backThread" transform="translate(110 214)"/>
        <g data-name="ballHolder" transform="translate(84 283)"/>
        <g data-name="seat" data-instance="Seat"/>
        <use data-name="ball" href="#Ball"/>
        <g data-name="frontThread" transform="translate(84 216)"/>
        <text data-text="true" data-name="txtTime" x="0" y="0" data-width="200" data-height="30" fill="#ffffff"></text>
        <text data-text="true" data-name="txtLevel" x="300" y="0" data-width="200" data-height="30"></text>
        <use data-name="btnRestart" href="#GameButton" transform="translate(660 8)"/>
        <use data-name="btnEnd" href="#GameButton" transform="translate(730 8)"/>
      </g>
      <g id="Seat" data-symbol="Seat" data-autoplay="false">
        <rect data-frame="1" x="-3" y="-8" width="6" height="16"/><rect data-frame="2" x="-3" y="-9" width="8" height="18"/></g>
      <g id="Ball" data-symbol="Ball"><circle r="7"/><g data-name="ins"><rect x="-6" y="-1" width="12" height="2"/></g></g>
      <g id="GameButton" data-symbol="GameButton"><rect width="60" height="32"/>
        <text data-text="true" data-name="txtLabel" x="0" y="4" data-width="60" data-height="26"></text></g>
      <g data-symbol="Box" data-autoplay="false"><rect data-frame="1" x="-15" y="-15" width="30" height="30"/>
        <rect data-frame="2-5" x="-15" y="-15" width="30" height="30"/></g>
      <g data-symbol="Platform"><rect x="-50" y="-9" width="100" height="18"/></g>
      <g data-symbol="BallTrailDot"><circle r="2"/></g>
      <g data-symbol="KnockDownGameMC"><rect width="800" height="400"/>
        <g data-name="background"/><g data-name="screenHolder"/></g>
      <g data-symbol="Cloud" data-autoplay="false"><rect data-frame="1" width="100" height="40"/>
        <rect data-frame="2-5" width="80" height="40"/></g>
      <g data-symbol="Bird"><rect data-frame="1" width="30" height="10"/><rect data-frame="2-24" width="30" height="12"/></g>
      <g data-symbol="splashBitm" data-size="800 400"><rect width="800" height="400" fill="#8cf"/></g>
      <g id="ScreenButtonKAV" data-symbol="ScreenButtonKAV">
        <rect data-name="podl" width="258" height="56" opacity="0.5"/>
        <text data-text="true" data-name="label" x="0" y="10" data-width="258" data-height="40"></text></g>
      <g data-symbol="StartScreen"><use data-name="btnPlay" href="#ScreenButtonKAV" x="271" y="310"/>
        <use data-name="btnHowtoPlay" href="#ScreenButtonKAV" x="271" y="200"/></g>
      <g data-symbol="InstructionScreen"><use data-name="btnPlay" href="#ScreenButtonKAV" x="121" y="310"/>
        <use data-name="btnMainMenu" href="#ScreenButtonKAV" x="414" y="310"/></g>
      <g data-symbol="LevelScreen"><g data-name="thumbHolder"/></g>
      <g data-symbol="LevelThumb"><rect width="50" height="50"/>
        <text data-text="true" data-name="txtLabel" x="0" y="8" data-width="50" data-height="36"></text></g>
      <g data-symbol="LevelOverScreen" data-autoplay="false"><rect data-frame="1" width="800" height="400"/>
        <text data-text="true" data-name="txtLevel" x="0" y="38" data-width="800" data-height="36"></text>
        <text data-text="true" data-name="txtMessage" x="0" y="70" data-width="800" data-height="48"></text>
        <g data-name="score" transform="translate(330 140)">
          <text data-text="true" data-name="txtScore" x="0" y="0" data-width="140" data-height="80">0</text></g>
        <g data-name="highScore" transform="translate(700 6)">
          <text data-text="true" data-name="txtHighScore" x="0" y="0" data-width="80" data-height="34">0</text></g>
        <use data-name="btnRestartLevel" href="#ScreenButtonKAV" x="121" y="310"/>
        <use data-name="btnNextLevel" href="#ScreenButtonKAV" x="271" y="310"/>
        <use data-name="btnSelectLevel" href="#ScreenButtonKAV" x="0" y="310"/>
        <use data-name="btnMainMenu" href="#ScreenButtonKAV" x="414" y="310"/>
        <use data-name="btnAgainLevel" href="#ScreenButtonKAV" x="0" y="310"/></g>
    </svg>)svg");
    ctx.setAssets(&art);
    for (const char* s :
         {"BallThrowSound", "BallHitBoxSound", "BallHitPlatformSound", "BoxHitBoxSound",
          "BoxHitPlatformSound", "LevelCompletedSound", "LevelLostSound", "bangSound"})
      sounds.addSound(s, 300);
    ctx.setSounds(&sounds);
    ctx.setStores(&stores);
  }
  // Nodes leave the stage first, while art, sounds and stores are still attached to the context.
  // The three pointers are then cleared because the context is inherited and outlives this class's
  // own members, and would otherwise hold dangling addresses.
  ~KnockDownTest() override {
    stage->removeChildren();
    ctx.setAssets(nullptr);
    ctx.setSounds(nullptr);
    ctx.setStores(nullptr);
  }

  // Moves from frame to frame rather than by milliseconds, so the count holds whatever the frame
  // rate. Zero or a negative count leaves the clock alone.
  void frames(int n) {
    for (int i = 0; i < n; ++i) clock().advanceToNextFrame();
  }
  // Splits the wait into steps of at most 10 ms, so 25 becomes 10, 10 and 5, and the total is
  // exact. Zero or a negative wait does nothing.
  void waitMs(double ms) {
    for (double left = ms; left > 0; left -= 10) clock().advance(std::min(left, 10.0));
  }
  // A click on a node, wherever it is.
  static void click(const std::shared_ptr<engine::Node>& node) {
    // The event goes directly to the node and skips the stage's search for what lies under the
    // pointer, so a covered or offstage node receives it too. No press or release comes before it,
    // and its point is the default one.
    node->dispatch(engine::PointerEvent(engine::events::kClick, {}, false));
  }
  int playsOf(const std::string& symbol) const {
    // Counts over the service's whole log, so a test interested in one action has to compare the
    // numbers before and after it.
    int n = 0;
    for (const auto& p : sounds.plays()) n += p.symbol == symbol;
    return n;
  }
  double lastVolumeOf(const std::string& symbol) const {
    // Later plays overwrite earlier ones, which leaves the newest volume. A result of -1 means the
    // symbol is not in the log, and so stays distinct from a play at volume 0.
    double v = -1;
    for (const auto& p : sounds.plays())
      if (p.symbol == symbol) v = p.volume;
    return v;
  }

  engine::AssetLibrary art;
  // Needs the clock at construction, which works because the base class, and the context with it,
  // is built before this member.
  engine::VirtualSoundService sounds{ctx.clock()};
  // The storage is new for each fixture object, and the test framework builds one per test, so
  // saved progress cannot leak from one test to the next.
  engine::StoreRegistry stores{
      engine::memoryBackendFactory(std::make_shared<engine::MemoryStorage>())};
};

// What a screen told the shell.
struct ScreenEventLog {
  std::vector<std::string> types;
  std::vector<game::ScreenEventData> data;
};

}  // namespace test
