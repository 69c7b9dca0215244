#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"
#include "engine/time/timer.h"
#include "game/EntryPlatform.h"
#include "game/PomvaleEntryContract.h"

namespace game {

class PomvaleModel;
class MiniGameAlone;

// The root of the game's display tree and the conductor of the whole game:
// it restores the save, scales the 1600 x 901 canvas to the window and moves
// between the screens as each one reports it is done (screenReady). It also
// makes and removes the layers above the screens: the clock, the care scene,
// the shop, the mini-game hub, the notices, the greeting and the quiz.
//
// This is the web build's entry; PomvaleAndr is the device build's.
class Pomvale : public engine::Node, public PomvaleEntryContract {
 public:
  static std::shared_ptr<Pomvale> create(EntryPlatform platform);
  ~Pomvale() override;

  // The design canvas; every screen and layer of the game is inside it.
  std::shared_ptr<engine::Node> mainCont;

  void init();
  void onTimerSizeComplete();
  // Builds the screen base and the first screen.
  void run();
  void screenReady(const std::string& screen) override;

  // The need notices, asked for by the clock's schedule and the menu. One at a
  // time, never over the greeting: a request meanwhile is dropped, not kept.
  // Either panel pauses the clock while it is open.
  void toCreateInfoPanHangry() override;
  void toCreateInfoPanWash() override;
  void toCreateInfoPanPlay() override;
  void toCreateInfoPanSleep() override;
  void toCreateInfoPanSick() override;
  void infoPanHangryReadyForDelete(const std::string& kind) override;
  // The daily greeting, on each of the current animal's first six game days
  // until its quiz is passed, once per day.
  void toCreateInfoPanDay() override;
  void infoPanReadyForDelete() override;
  // The current animal's quiz; the clock runs on under it.
  void toCreateQuissPan() override;
  void quissPanReadyForDelete(bool goOn = true) override;

  // The mini-game hub: a game hour passes as it opens, and the clock waits
  // while it is open.
  void toCreateGames() override;
  void toDeleteGames() override;

  // Debug lines, written into a clip that is never shown.
  void cleartxt();
  void addTxt(const std::string& text);
  void printData(const nlohmann::json& record);
  std::string debugText() const;

  // The screens and layers on show, by model field, for dumps.
  static nlohmann::json shownScreens();
  // The scale that fits the canvas into the window, keeping its proportions.
  static double fitScale(double windowWidth, double windowHeight);
  const std::vector<std::shared_ptr<engine::Bitmap>>& letterboxBars() const { return bars_; }
  bool started() const { return started_; }

 protected:
  explicit Pomvale(EntryPlatform platform);
  void onAdded() override;
  const EntryPlatform& platform() const { return platform_; }
  engine::SubscriptionBag subs_;

 private:
  void scaleCanvas();
  void addLetterbox(double scale);
  void addBar(double x, double y, double width, double height);
  void createGameTimerOrRaiseIt();
  void showMap();
  void showAnimalChoice(bool forNew);
  void toCreateInfoPan(const char* kind);
  void resumeClockUnlessPanelOpen();

  // The screen flow, one row per identifier (Pomvale.cpp's kFlow).
  struct Transition {
    const char* screen;
    void (Pomvale::*steps)();
  };
  static const Transition kFlow[];
  void fromFirstScreenToVideo();
  void fromVideoToAnimalChoice();
  void fromAnimalChoiceToMap();
  void fromMapToCareScene();
  void fromCareSceneToMap();
  void tearDownCareScene();
  void fromQuizToNewAnimalChoice();
  void openShop();
  void closeShop();

  EntryPlatform platform_;
  bool initialised_ = false;
  bool started_ = false;
  std::shared_ptr<engine::Clip> txtMc_;
  std::unique_ptr<engine::Timer> sizeTimer_;
  engine::Subscription sizeTimerDone_;
  std::vector<std::shared_ptr<engine::Bitmap>> bars_;
  std::shared_ptr<MiniGameAlone> miniGameAlone_;  // --mini-game only
};

}  // namespace game
