/*
 * Gives tests of the sleep, healing and play figures a care scene with just enough art and sound
 * to run them. The constructor registers the art and sounds before a scene opens. A test then
 * calls standing for a scene with its animal in place, toPose to change the figure, and live to
 * get the new figure as its own type. The played count tells which effects were heard.
 */
#pragma once

#include <string>

#include "care_scene_test_support.h"
#include "game/veiw/animalAction/AlineAnimalHippoPlay.h"
#include "game/veiw/animalAction/AlineAnimalHippoSleep.h"
#include "game/veiw/animalAction/AnimalActionSick.h"
#include "game/veiw/animalAction/AnimalActionSleep.h"
#include "game/veiw/games/gameHippo/Game1.h"
#include "game/veiw/games/gameHippo/Game1Fugure.h"

namespace test {

// The care scene with small art for the sleep, healing and play figures and
// the shape game: every symbol, frame and child these drive.
class CareActionsTest : public CareSceneTest {
 protected:
  CareActionsTest() {
    std::string clips;
    // The two frames differ in height, 150 and 160, so a change of frame also changes the bounds.
    for (const char* symbol : game::AlineAnimalHippoSleep::SLEEP_CLIPS)
      clips += std::string(R"svg(<g data-symbol=")svg") + symbol + R"svg(">
        <g data-frame="1"><rect x="-200" y="-150" width="400" height="150"/></g>
        <g data-frame="2"><rect x="-200" y="-160" width="400" height="160"/></g></g>)svg";
    // The clip names come from the game's own table, so a clip added there gets art here as well.
    for (const auto& place : game::AnimalActionSick::SICK_CLIPS) clips += rig(place.clip);
    clips += rig("naryForGame");
    art.addDocument("actions.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg">)svg" + clips +
                                       R"svg(
      <g data-symbol="game1HeadMC">
        <g data-name="score"><text data-text="true" data-name="txt" x="-50" y="0" data-width="100" data-height="50" font-size="40">0</text></g>
        <text data-text="true" data-name="maxTxt" x="-200" y="0" data-width="400" data-height="40" font-size="30"></text></g>
      <g data-symbol="mainGameBottClose" data-autoplay="false">
        <g data-frame="1"><circle cx="75" cy="75" r="75"/></g><g data-frame="2"><circle cx="75" cy="75" r="72"/></g></g>
      <g data-symbol="game1Toucher"><rect x="-150" y="-230" width="300" height="230"/></g>
      <g data-symbol="game1_fugure" data-autoplay="false"><g data-frame="1-20"><circle r="25"/></g></g>
    </svg>)svg");
    // Registered under the symbol that effectSymbol gives, the same mapping played() uses to find
    // them again.
    for (const char* id : {game::PomvaleSound::ANIMAL_SLEEP, game::PomvaleSound::ANIMAL_EAT_GOOD,
                           game::PomvaleSound::ANIMAL_BANG})
      sounds.addSound(game::PomvaleSound::effectSymbol(id), 300);
  }

  // One body for several symbols. The figures look up these child names, so renaming one here
  // breaks that lookup.
  static std::string rig(const char* symbol) {
    return std::string(R"svg(<g data-symbol=")svg") + symbol + R"svg(">
        <g data-name="body"><g data-name="ins"><circle r="150" fill="#a7c"/>
          <circle data-name="d1" r="10"/><circle data-name="d2" r="10"/>
          <circle data-name="d3" r="10"/><circle data-name="d4" r="10"/></g></g>
        <g data-name="head" data-instance="head" transform="translate(0 -200)"/></g>)svg";
  }

  // The care scene open and its animal standing, ready for an action.
  std::shared_ptr<game::GameBody> standing(std::uint32_t animal) {
    // The animal must be chosen before the scene opens, and it must have finished coming in before
    // a pose is set.
    startWith(animal);
    auto scene = openScene();
    untilStanding();
    return scene;
  }
  // The pose set as its button sets it; the new figure is built on the next tick.
  void toPose(game::GameBody& scene, const char* pose) {
    // The scene reads the pose from the model, so it is stored before toNewPoze.
    model().AMINAL_CURRENT_POZE = pose;
    scene.toNewPoze();
    ticks(1);
  }
  // Null if the current figure is not of the type asked for, which also lets a test check that a
  // figure has gone.
  template <typename Figure>
  std::shared_ptr<Figure> live() {
    return std::dynamic_pointer_cast<Figure>(figure());
  }
  // Counts over the whole list of plays, so a test interested in one step compares the number
  // before and after it.
  int played(const char* id) {
    int n = 0;
    for (const auto& p : sounds.plays()) n += p.symbol == game::PomvaleSound::effectSymbol(id);
    return n;
  }
};

}  // namespace test
