/*
 * Puts the animal care scene on a stage with hand-written SVG art, so tests can run it against
 * known shapes. The constructor registers the art and a sound before any scene exists. A test then
 * calls startWith(), which starts the game and fills the model, and openScene(), which puts the
 * scene on the stage and into the model. From there the accessors fetch the scene's parts back out
 * of the model, so they find nothing until those parts have been stored there. Time moves on by
 * frames through ticks() or by milliseconds through untilStanding().
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/context.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/ScreenKit.h"
#include "game/veiw/ActionMenu/ActionMenu.h"
#include "game/veiw/AloneAnimal.h"
#include "game/veiw/AloneAnimalArray.h"
#include "game/veiw/AloneAnimalFon.h"
#include "game/veiw/GameBody.h"
#include "game/veiw/icons/Sensor.h"
#include "game/veiw/icons/Sensors.h"
#include "screens_test_support.h"

namespace test {

// The care scene on a running web entry, with a small art library holding
// every symbol, frame and child the scene drives: one figure rig for all six
// animals, plain pictures for the habitats.
class CareSceneTest : public ScreensTest {
 protected:
  // The raw strings use the delimiter svg because the art itself contains a bracket followed by a
  // quote, as in translate(0 -200)", which would end a plain raw string early.
  CareSceneTest() {
    std::string figures;
    // Each clip symbol gets the same drawing, so a test can switch clips and still find body, ins,
    // d1 to d4 and head. The head is a reference to the id "head" in care.svg, which is why these
    // groups are spliced into that document and not registered on their own.
    for (const char* symbol : game::AloneAnimal::USUAL_CLIPS)
      figures += std::string(R"svg(<g data-symbol=")svg") + symbol + R"svg(">
        <g data-name="body"><g data-name="ins"><circle r="150" fill="#a7c"/>
          <circle data-name="d1" r="10"/><circle data-name="d2" r="10"/>
          <circle data-name="d3" r="10"/><circle data-name="d4" r="10"/></g></g>
        <use data-name="head" href="#head" transform="translate(0 -200)"/></g>)svg";
    // Parts are tied together by id (href="#eye") and are looked up by data-symbol and data-name,
    // so a renamed part has to change in both places. In the head, the eyes and lids stand outside
    // the numbered frame groups, while the frames differ only in radius, 80 to 86, with "sick" on
    // frame 2 and "eat" on frame 3.
    art.addDocument("care.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg">
      <g data-symbol="mainBlueFon"><rect width="1600" height="901" fill="#6cf"/></g>
      <g data-symbol="greenFon" data-size="1600 901"><rect width="1600" height="901" fill="#6c6"/></g>
      <g data-symbol="LamaFon" data-size="1700 1001"><rect width="1700" height="1001" fill="#9bd"/></g>
      <g data-symbol="girafeFon" data-size="1600 901"><rect width="1600" height="901" fill="#fc6"/></g>
      <g data-symbol="gazelleFon" data-size="1600 901"><rect width="1600" height="901" fill="#fda"/></g>
      <g id="eye" data-symbol="eye"><circle r="20" fill="#fff"/><circle data-name="apple" r="8"/></g>
      <g id="lid" data-symbol="lid"><rect data-name="ins" x="-20" y="-50" width="40" height="40" transform="translate(0 -10)"/></g>
      <g id="head" data-symbol="head" data-autoplay="false">
        <g data-frame="1"><circle r="80"/></g><g data-frame="2" data-label="sick"><circle r="81"/></g>
        <g data-frame="3" data-label="eat"><circle r="82"/></g><g data-frame="4"><circle r="83"/></g>
        <g data-frame="5"><circle r="84"/></g><g data-frame="6"><circle r="85"/></g>
        <g data-frame="7"><circle r="86"/></g>
        <use data-name="leftEye" href="#eye" x="-30"/><use data-name="rightEye" href="#eye" x="30"/>
        <use data-name="leftCloseUp" href="#lid" x="-30"/><use data-name="rightCloseUp" href="#lid" x="30"/></g>
      <g id="gaugeIcon" data-symbol="gaugeIcon" data-autoplay="false">
        <g data-frame="1"><text data-text="true" data-name="txt" x="0" y="0" data-width="100" data-height="30" font-size="20">0</text></g>
        <g data-frame="2"><text data-text="true" data-name="txt" x="0" y="0" data-width="100" data-height="30" font-size="20">0</text></g>
        <g data-frame="3"><use data-name="animalHeadIco" href="#heads"/></g>
        <g data-frame="4-7"><circle r="20"/></g></g>
      <g id="heads" data-symbol="heads" data-autoplay="false"><g data-frame="1-6"><circle r="10"/></g></g>
      <g id="bar" data-symbol="bar" data-autoplay="false"><g data-frame="1-6"><rect x="-135" width="135" height="20"/></g></g>
      <g data-symbol="sensorMC" data-autoplay="false">
        <g data-frame="1-3"><rect width="200" height="60"/></g>
        <g data-name="line"><use data-name="line" href="#bar"/></g>
        <use data-name="icon" href="#gaugeIcon"/></g>
      <g data-symbol="ActionIcoMc" data-autoplay="false"><g data-frame="1-5">
        <circle data-name="ico" r="56"/><circle data-name="podl" r="50"/><circle data-name="lock" r="10"/>
        <circle data-hit="true" data-name="bott" r="60" fill="none"/></g></g>
      <g data-symbol="iconShopMc"><circle r="56"/></g>
      <g data-symbol="iconMaplMc"><circle r="56"/><circle data-name="map" r="40"/></g>
      <g data-symbol="iconWheelMc"><circle r="56"/><g data-name="wheel"><circle data-name="item01" r="5"/></g></g>
      <g data-symbol="icoQuizzMc"><circle r="50"/></g>
      <g data-symbol="userInfoStarMC" data-autoplay="false"><g data-frame="1-20"><circle r="10"/></g></g>
      )svg" + figures + R"svg(
    </svg>)svg");
    sounds.addSound("hippo_sound", 400);
  }

  // The model as a started game has it, with the animal in care.
  game::PomvaleModel& startWith(std::uint32_t animal) {
    auto& m = start();
    m.GAME_SCALE = 1;
    // An existing sound object is kept, so one that a test has put in place beforehand is not
    // replaced.
    if (!m.sound) m.sound = std::make_shared<game::PomvaleSound>();
    // The number goes into the model before choose() runs with the same number, so both agree on
    // the animal.
    m.curentAnimalNow = animal;
    choose(animal);
    return m;
  }
  // The scene as the entry object opens it, without the clock.
  std::shared_ptr<game::GameBody> openScene() {
    // The model's gameBody is set only after addChild() returns; code that runs while the scene is
    // being added still finds the earlier value there.
    auto scene = std::make_shared<game::GameBody>();
    stage->addChild(scene);
    model().gameBody = scene;
    return scene;
  }

  // The cast gives null both when the model holds no roster and when it holds another type, so a
  // test can check for the roster's absence. column() and menu() work the same way.
  std::shared_ptr<game::AloneAnimalArray> roster() {
    return std::dynamic_pointer_cast<game::AloneAnimalArray>(model().arAnimals);
  }
  std::shared_ptr<game::Sensors> column() {
    return std::dynamic_pointer_cast<game::Sensors>(model().sensors);
  }
  // Needs a scene whose column is already in the model, since the pointer is used directly; at()
  // checks the index.
  game::Sensor& gauge(std::size_t index) { return *column()->arSensors.at(index); }
  std::shared_ptr<game::ActionMenu> menu() {
    return std::dynamic_pointer_cast<game::ActionMenu>(model().actionMenu);
  }
  // Null means either no roster or a roster without a live figure.
  std::shared_ptr<game::AloneAnimal> figure() {
    return roster() ? roster()->liveFigure() : nullptr;
  }
  // Counts frames, not milliseconds, for tests that depend on how many updates have run. Zero or a
  // negative count does nothing.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) ctx.clock().advanceToNextFrame();
  }
  // Background in (0.2 s plus its colour fade) and the figure's flicker and fade.
  void untilStanding() { waitMs(2500); }
};

}  // namespace test
