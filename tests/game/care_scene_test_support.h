#pragma once

#include <memory>
#include <string>

#include "engine/core/context.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/ScreenKit.h"
#include "game/veiw/AloneAnimal.h"
#include "game/veiw/AloneAnimalArray.h"
#include "game/veiw/AloneAnimalFon.h"
#include "game/veiw/GameBody.h"
#include "screens_test_support.h"

namespace test {

// The care scene on a running web entry, with a small art library holding
// every symbol, frame and child the scene drives: one figure rig for all six
// animals, plain pictures for the habitats.
class CareSceneTest : public ScreensTest {
 protected:
  CareSceneTest() {
    std::string figures;
    for (const char* symbol : game::AloneAnimal::USUAL_CLIPS)
      figures += std::string(R"svg(<g data-symbol=")svg") + symbol + R"svg(">
        <g data-name="body"><g data-name="ins"><circle r="150" fill="#a7c"/>
          <circle data-name="d1" r="10"/><circle data-name="d2" r="10"/>
          <circle data-name="d3" r="10"/><circle data-name="d4" r="10"/></g></g>
        <use data-name="head" href="#head" transform="translate(0 -200)"/></g>)svg";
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
      )svg" + figures + R"svg(
    </svg>)svg");
    sounds.addSound("hippo_sound", 400);
  }

  // The model as a started game has it, with the animal in care.
  game::PomvaleModel& startWith(std::uint32_t animal) {
    auto& m = start();
    m.GAME_SCALE = 1;
    if (!m.sound) m.sound = std::make_shared<game::PomvaleSound>();
    m.curentAnimalNow = animal;
    choose(animal);
    return m;
  }
  // The scene as the entry object opens it, without the clock.
  std::shared_ptr<game::GameBody> openScene() {
    auto scene = std::make_shared<game::GameBody>();
    stage->addChild(scene);
    model().gameBody = scene;
    return scene;
  }

  std::shared_ptr<game::AloneAnimalArray> roster() {
    return std::dynamic_pointer_cast<game::AloneAnimalArray>(model().arAnimals);
  }
  std::shared_ptr<game::AloneAnimal> figure() {
    return roster() ? roster()->liveFigure() : nullptr;
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) ctx.clock().advanceToNextFrame();
  }
  // Background in (0.2 s plus its colour fade) and the figure's flicker and fade.
  void untilStanding() { waitMs(2500); }
};

}  // namespace test
