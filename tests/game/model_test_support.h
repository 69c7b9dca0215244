/*
 * Lets tests run the game's model without its screens. The fakes take the place of the gauges,
 * menu, scene, roster and entry object the model talks to, and record what they are asked to do.
 * ModelTest owns them together with a context and a storage in memory: start loads or creates the
 * saved state, openCareScene connects the fakes to the model, and restart replaces model and store
 * registry but keeps the storage. The two functions at the end build bare node trees with the
 * child names that the clock and the reset question look up.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/display/text_field.h"
#include "engine/store/local_store.h"
#include "engine/store/memory_backend.h"
#include "game/ActionMenuContract.h"
#include "game/AloneAnimalArrayContract.h"
#include "game/AnimalTypes.h"
#include "game/GameBodyContract.h"
#include "game/GameTimer.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/SensorsContract.h"
#include "game/veiw/AloneAnimalPoses.h"

namespace test {

// One change a gauge was given.
struct SensorChange {
  bool add;  // toAddVolume (else toChangeVolume)
  double amount;
  bool bad;
  // Compares the amounts exactly, as doubles, so an expected value must be computed in the same
  // way as the one the model passes.
  friend bool operator==(const SensorChange&, const SensorChange&) = default;
  friend std::ostream& operator<<(std::ostream& os, const SensorChange& c) {
    return os << (c.add ? "add " : "set ") << c.amount << (c.bad ? " (fall)" : " (rise)");
  }
};

// A gauge that limits its value as the real one does and remembers its changes.
class FakeSensor : public game::SensorContract {
 public:
  double value = 0;
  double max = 100;
  std::vector<SensorChange> changes;

  // Records the amount asked for, not the amount applied: adding 10 at a value of 95 stores 10 and
  // leaves the value at 100. A test can so tell a large request from a full gauge.
  void toAddVolume(double delta, bool bad) override {
    changes.push_back({true, delta, bad});
    value = std::clamp(value + delta, 0.0, max);
  }
  void toChangeVolume(double v, bool bad) override {
    changes.push_back({false, v, bad});
    value = std::clamp(v, 0.0, max);
  }
  double getVolume() const override { return value; }
};

class FakeSensors : public game::SensorsContract {
 public:
  // Built from a record, as the care scene builds its gauges.
  explicit FakeSensors(const game::AnimalStateObject& r) {
    // Coins run up to 1000, the other gauges up to the default of 100. The values are set directly
    // and not through toChangeVolume, so the lists of changes start out empty.
    at(SENSOR_COINS).max = 1000;
    at(SENSOR_COINS).value = r.COIN_BAR_VOLUME();
    at(SENSOR_STARS).value = r.EXPERIENCE_BAR_VOLUME();
    at(SENSOR_MOOD).value = r.MOOD_BAR_VOLUME();
    at(SENSOR_CLEAN).value = r.CLEAN_BAR_VOLUME();
    at(SENSOR_ENERGY).value = r.ENERGY_BAR_VOLUME();
    at(SENSOR_SLEEP).value = r.SLEEP_IN_PERCENT();
    // The health gauge takes the disease value as it is, without inverting it.
    at(SENSOR_HEALTH).value = r.DISEASE_BAR_VOLUME();
  }
  // The model reaches a gauge through this interface, tests reach the same object through at() and
  // see its recorded changes. An index past the last gauge throws in both.
  game::SensorContract& sensorAt(std::size_t index) override { return sensors_.at(index); }
  FakeSensor& at(std::size_t index) { return sensors_.at(index); }

 private:
  std::array<FakeSensor, SENSORS_NUM> sensors_;
};

// Sets the pose of the pressed button, as the real menu does, and counts.
class FakeMenu : public game::ActionMenuContract {
 public:
  std::vector<int> clicks;
  int resets = 0;
  int lockAnalyses = 0;

  void bottWasClick(int index) override {
    using P = game::AloneAnimalPoses;
    // The position is the button's index: 0 play, 1 eat, 2 sick, 3 sleep, 4 wash. The index is
    // used directly, so it has to be between 0 and 4.
    static constexpr const char* poses[] = {P::ANIMAL_POSE_PLAY, P::ANIMAL_POSE_EAT,
                                            P::ANIMAL_POSE_SICK, P::ANIMAL_POSE_SLEEP,
                                            P::ANIMAL_POSE_SNOWER};
    clicks.push_back(index);
    // The pose goes into the shared model, so a PomvaleModel must be usable when a click is
    // played.
    game::PomvaleModel::getInstance().AMINAL_CURRENT_POZE = poses[index];
  }
  void toReset() override { ++resets; }
  void analizAboutLock() override { ++lockAnalyses; }
};

class FakeScene : public game::GameBodyContract {
 public:
  std::vector<std::string> reasons;
  int poseRequests = 0;
  void timeHasCome(const std::string& kind) override { reasons.push_back(kind); }
  void toNewPoze() override { ++poseRequests; }
};

class FakeRoster : public game::AloneAnimalArrayContract {
 public:
  std::vector<std::uint32_t> cleans;
  void toChangeCleanForBody(std::uint32_t clean) override { cleans.push_back(clean); }
};

// Counts requests and keeps the arguments of closings, but opens no panel. A test that depends on
// a panel being closed has to tell the model so itself.
class FakeEntry : public game::PomvaleEntryContract {
 public:
  int hungry = 0, wash = 0, play = 0, sleep = 0, sick = 0, greetings = 0;
  void toCreateInfoPanHangry() override { ++hungry; }
  void toCreateInfoPanWash() override { ++wash; }
  void toCreateInfoPanPlay() override { ++play; }
  void toCreateInfoPanSleep() override { ++sleep; }
  void toCreateInfoPanSick() override { ++sick; }
  void toCreateInfoPanDay() override { ++greetings; }
  void infoPanHangryReadyForDelete(const std::string& kind) override {
    closedNotices.push_back(kind);
  }
  void infoPanReadyForDelete() override { ++closedGreetings; }
  void toCreateQuissPan() override { ++quizzes; }
  void quissPanReadyForDelete(bool goOn) override { quizEnds.push_back(goOn); }
  std::vector<std::string> closedNotices;
  int closedGreetings = 0, quizzes = 0;
  std::vector<bool> quizEnds;
  void toCreateGames() override { ++games; }
  void toDeleteGames() override { ++gamesClosed; }
  int games = 0, gamesClosed = 0;
  void screenReady(const std::string& screen) override { screens.push_back(screen); }
  std::vector<std::string> screens;
};

// A fresh engine world and a fresh model per test, saving into memory that
// outlives the store registry, so restart() is a closed and reopened game.
class ModelTest : public ::testing::Test {
 protected:
  ModelTest() { ctx.setStores(registry.get()); }
  // The model is destroyed while the stores and the fakes still exist; the fakes are members and
  // go after this body. The context is then detached from the registry before that is destroyed.
  ~ModelTest() override {
    game::PomvaleModel::destroyInstance();
    ctx.setStores(nullptr);
  }

  game::PomvaleModel& model() { return game::PomvaleModel::getInstance(); }

  // The entry object's start-up part that belongs to the model.
  game::PomvaleModel& start() {
    model().restoreOrCreateSavedState();
    return model();
  }

  // The storage survives while the model and the registry are replaced, so the new model knows
  // only what reached the storage. The context must get the new registry before start reads from
  // it. Fakes were connected to the old model, so openCareScene is needed again afterwards.
  void restart() {
    game::PomvaleModel::destroyInstance();
    registry = std::make_unique<engine::StoreRegistry>(engine::memoryBackendFactory(disk));
    ctx.setStores(registry.get());
    start();
  }

  // The record must exist, since the pointer is followed at once; current() likewise needs a
  // current animal.
  game::AnimalStateObject& rec(std::uint32_t num) { return *model().record(num); }
  game::AnimalStateObject& current() { return *model().currentRecord(); }

  // What the last flush put on disk for a key, or null.
  engine::Value onDisk(const std::string& key) const {
    // Looks into the storage and not through the registry, so a change that has not been flushed
    // does not appear. A missing store and a missing key both give null, as would a stored null.
    const auto store = disk->stores.find(game::PomvaleModel::STORE_NAME);
    if (store == disk->stores.end()) return nullptr;
    const auto it = store->second.find(key);
    return it == store->second.end() ? engine::Value() : engine::Value::parse(it->second);
  }

  // The care scene's parts for the current animal, as the care scene builds them.
  void openCareScene() {
    // Needs a current animal, because the gauges are filled from its record. The gauges, menu,
    // scene and roster are new on each call, so their records start empty, while the entry object
    // stays and keeps counting.
    auto& m = model();
    sensors = std::make_shared<FakeSensors>(current());
    menu = std::make_shared<FakeMenu>();
    scene = std::make_shared<FakeScene>();
    roster = std::make_shared<FakeRoster>();
    m.sensors = sensors;
    m.actionMenu = menu;
    m.gameBody = scene;
    m.arAnimals = roster;
    // A plain pointer to a fixture member; it stays valid because the destructor removes the model
    // before the members go.
    m.main = &entry;
    m.AMINAL_CURRENT_POZE = game::AloneAnimalPoses::ANIMAL_POSE_USIAL;
  }

  void choose(std::uint32_t num) {
    // The number both selects the type from the table and is passed as the animal's number, so the
    // two cannot disagree.
    model().addAnimalsWhichChoosen(game::AnimalTypes::TYPE_BY_NUM[num], num);
  }

  engine::Context ctx;
  // Declared before the registry, whose initializer uses it; swapping the two would hand over a
  // pointer that is not set yet.
  std::shared_ptr<engine::MemoryStorage> disk = std::make_shared<engine::MemoryStorage>();
  std::unique_ptr<engine::StoreRegistry> registry =
      std::make_unique<engine::StoreRegistry>(engine::memoryBackendFactory(disk));
  FakeEntry entry;
  std::shared_ptr<FakeSensors> sensors;
  std::shared_ptr<FakeMenu> menu;
  std::shared_ptr<FakeScene> scene;
  std::shared_ptr<FakeRoster> roster;
};

// The clock's art: text fields and button nodes with the names it drives.
inline std::shared_ptr<engine::Node> makeGameTimerClip() {
  auto clip = std::make_shared<engine::Node>();
  // These three must be real text fields because the clock writes into them; the remaining
  // children only need to be found by name.
  for (const char* name : {"txt1", "txt2", "txt3"}) {
    auto field = std::make_shared<engine::TextField>();
    field->name = name;
    clip->addChild(field);
  }
  for (const char* name : {"points", "resetBott", "upBott"}) {
    auto node = std::make_shared<engine::Node>();
    node->name = name;
    clip->addChild(node);
  }
  return clip;
}

// The reset question with its two answers.
inline std::shared_ptr<engine::Node> makeResetAskClip() {
  auto clip = std::make_shared<engine::Node>();
  for (const char* name : {"noBott", "yesBott"}) {
    auto node = std::make_shared<engine::Node>();
    node->name = name;
    clip->addChild(node);
  }
  return clip;
}

}  // namespace test
