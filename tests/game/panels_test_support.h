/*
 * Tests the information panels in a running game, where the real entry object opens and closes
 * them. The art function supplies each panel's symbol with the child names its code looks up. The
 * fixture starts the game and removes the title screen; openCare then has the entry build the real
 * care scene, takes that down and puts the fake gauges, menu and roster into the model instead.
 * From there a test waits with settle until a panel accepts input and reaches its button through
 * the helpers at the end.
 */
#pragma once

#include <memory>
#include <string>

#include "game/GameTimer.h"
#include "game/ScreenKit.h"
#include "game/veiw/GameBody.h"
#include "game/veiw/Screens/FirstScreenMain.h"
#include "game/veiw/infoPan/InfoPan1.h"
#include "game/veiw/infoPan/InfoPanAboutSomeAction.h"
#include "screens_test_support.h"

namespace test {

// The panels' symbols with the children and fields their code drives.
inline std::string panelsArt() {
  // Holds the numbered frames for three of the symbols, which are built in loops because they
  // differ only in colour or size.
  std::string frames, products, animals;
  for (int f = 1; f <= 18; ++f)
    products += "<g data-frame=\"" + std::to_string(f) +
                "\"><rect width=\"250\" height=\"100\" fill=\"#fc" + std::to_string(f % 10) +
                "\"/></g>";
  for (int f = 1; f <= 6; ++f)
    animals += "<g data-frame=\"" + std::to_string(f) +
               "\"><rect width=\"150\" height=\"150\" fill=\"#c9" + std::to_string(f) + "\"/></g>";
  for (int f = 1; f <= 56; ++f)
    frames += "<g data-frame=\"" + std::to_string(f) + "\"><circle r=\"" + std::to_string(f) +
              "\" fill=\"#fc0\"/></g>";
  // The names have to match what the panels' code asks for, including odd spellings such as
  // InforPanAnswerMc. In infoPan1mc the texts and the button lie outside the numbered frames, so
  // they are not tied to any one of them.
  return R"(<svg xmlns="http://www.w3.org/2000/svg">
    <g data-symbol="gameTimerMc"><text data-text="true" data-name="txt1" data-width="40" data-height="30"/>
      <text data-text="true" data-name="txt2" data-width="40" data-height="30"/>
      <text data-text="true" data-name="txt3" data-width="40" data-height="30"/>
      <rect data-name="points" width="4" height="4"/><rect data-name="resetBott" width="4" height="4"/>
      <rect data-name="upBott" width="4" height="4"/></g>
    <g data-symbol="infoPanAnimalsActionMC"><rect x="-400" y="-150" width="800" height="300" fill="#ffe"/>
      <text data-text="true" data-name="txt" x="-380" y="-140" data-width="760" data-height="170"
        data-multiline="true" font-size="40"></text>
      <rect data-name="bott" x="-100" y="60" width="200" height="80" fill="#6c3"/></g>
    <g data-symbol="infoPan1mc" data-autoplay="false"><rect x="-400" y="-320" width="800" height="640" fill="#ffe"/>)" +
         frames +
         R"(<text data-text="true" data-name="dayTxt" x="-180" y="-300" data-width="360" data-height="60" font-size="48"></text>
      <text data-text="true" data-name="txtBonjour" x="-400" y="120" data-width="800" data-height="110"
        data-multiline="true" font-size="44"></text>
      <rect data-name="bott" x="-100" y="220" width="200" height="80" fill="#6c3"/></g>
    <g data-symbol="infoPanEmpty"><rect x="-600" y="-350" width="1200" height="700" fill="#ffe"/><g data-name="cont"/></g>
    <g data-symbol="infoPanNameMc"><text data-text="true" data-name="txt" x="-250" y="-30" data-width="500" data-height="60"/></g>
    <g data-symbol="infoPanQuestionsCounterMc"><text data-text="true" data-name="txt" x="-80" y="-28" data-width="160" data-height="56"/></g>
    <g data-symbol="infoPanQuestionMc"><text data-text="true" data-name="txt" x="-560" y="-50" data-width="1120" data-height="100"/></g>
    <g data-symbol="InforPanAnswerMc"><rect x="-450" y="-30" width="900" height="60" fill="#fff"/>
      <rect data-name="shad" x="-450" y="-30" width="900" height="60"/><rect data-name="rg" x="-450" y="-30" width="900" height="60"/>
      <rect data-name="wr" x="-450" y="-30" width="900" height="60"/>
      <text data-text="true" data-name="txt" x="-420" y="-24" data-width="800" data-height="48"/></g>
    <g data-symbol="InforPanResultTextMc"><text data-text="true" data-name="txt" x="-560" y="-90" data-width="1120" data-height="180"/></g>
    <g data-symbol="NextBottTempMC"><rect x="-110" y="-50" width="220" height="100" fill="#6c3"/></g>
    <g data-symbol="NextBottTempMC2"><rect x="-110" y="-50" width="220" height="100" fill="#fa3"/></g>
    <g data-symbol="NextBottTempMC3"><rect x="-110" y="-50" width="220" height="100" fill="#36f"/></g>
    <g data-symbol="SHOPpomvaleTemp" data-size="1600 901"><rect width="1600" height="901" fill="#fed"/></g>
    <g data-symbol="helpBottCloseNew"><g data-frame="1"><circle r="48" fill="#e33"/></g><g data-frame="2"><circle r="50" fill="#f44"/></g></g>
    <g data-symbol="shopIcoMc" data-autoplay="false">)" +
         products + R"(</g>
    <g data-symbol="shopAnimalsPopUpMc" data-autoplay="false">)" +
         animals + R"(</g>
  </svg>)";
}

// A running game whose care scene (menu, gauges, roster) is played by fakes:
// the panels are asked for and closed through the real entry object.
class PanelsTest : public ScreensTest {
 protected:
  // The art is added before the game starts, so that the symbols are there for whatever the
  // start-up creates.
  PanelsTest() {
    art.addDocument("panels.svg", panelsArt());
    startGame();
    // Straight past the title: its own animations would blur what the panels leave running.
    game::tearDown(model().firstScreen);
  }

  // The child chose this animal on a first start and opens its care scene.
  void chooseAndOpenCare(std::uint32_t animal) {
    model().addAnimalsWhichChoosen(game::AnimalTypes::TYPE_BY_NUM[animal], animal);
    // Must be set before openCare, which fills the gauges from the current animal's record.
    model().curentAnimalNow = animal;
    openCare();
  }
  void openCare() {
    // Gauges and menu are made once and used again by later calls, so their changes and clicks add
    // up when the care scene is opened twice in a test. The record is read only for the first
    // opening; a test may also set its own gauges beforehand.
    if (!sensors) sensors = std::make_shared<FakeSensors>(current());
    menu = menu ? menu : std::make_shared<FakeMenu>();
    // The real entry reacts as if the map screen had finished and builds the care scene, which is
    // why the fakes cannot be connected earlier.
    entry->screenReady(game::PomvaleModel::MAP_SCREEN);
    // The fakes stand in for the care scene the entry has just built.
    auto scene = std::dynamic_pointer_cast<game::GameBody>(model().gameBody);
    // The local pointer taken above keeps the scene alive, so the model can let go of it before it
    // is torn down. The model is left without a scene afterwards.
    model().gameBody.reset();
    game::tearDown(scene);
    // Comes after the teardown, so that nothing the real scene does while it is built or removed
    // can replace the fakes.
    model().sensors = sensors;
    model().actionMenu = menu;
    model().arAnimals = roster;
  }
  // Lets a panel fade in and take input.
  void settle() { waitMs(700); }
  // Gives false when no clock exists, so it can also be asked before a clock has been made.
  bool clockTicking() { return model().gameTimer && model().gameTimer->ticking(); }
  // Valid only while a notice is open, because the panel is followed without a check;
  // greetingButton needs an open greeting in the same way.
  std::shared_ptr<engine::Node> noticeButton() { return model().infoPanHungry->mc()->find("bott"); }
  std::shared_ptr<engine::Node> greetingButton() { return model().infoPan->mc()->find("bott"); }

  // Empty until the first openCare, unlike the roster below, which exists from the start and is
  // the same object for each opening.
  std::shared_ptr<FakeSensors> sensors;
  std::shared_ptr<FakeMenu> menu;
  std::shared_ptr<FakeRoster> roster = std::make_shared<FakeRoster>();
};

}  // namespace test
