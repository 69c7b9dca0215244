/*
 * Checks what the game model keeps and when: first-start defaults, the moment a change reaches the
 * disk, what a restart brings back, how a damaged save is repaired, and what care actions, a new
 * day and a reset do to a record. Model tests begin with start() or restart(), change the model or
 * its records, then compare memory (m.so) with onDisk(), which shows flushed values only. Tests
 * that look at gauges, poses or the menu also call openCareScene(), whose sensors, scene and menu
 * count what the model asks of them. The last two tests need no model and check the clock value
 * and the number conversions alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "game/AnimalTypes.h"
#include "game/NumberRules.h"
#include "game/veiw/animalAction/FoodIds.h"
#include "model_test_support.h"

using game::AloneAnimalPoses;
using game::AnimalStateObject;
using game::AnimalTypes;
using game::PomvaleModel;
using test::ModelTest;
using test::SensorChange;

namespace {

// The whole stored form of an untouched record. Tests compare with it by equality, so a stored
// field that is added, dropped or given another default must be changed here too.
engine::Value newGameRecord() {
  return {{"arEat", {-1, -1}},
          {"arDaysInfo", engine::Value::array()},
          {"COIN_BAR_VOLUME", 200},
          {"EXPERIENCE_BAR_VOLUME", 0},
          {"MOOD_BAR_VOLUME", 100},
          {"CLEAN_BAR_VOLUME", 100},
          {"ENERGY_BAR_VOLUME", 100},
          {"DISEASE_BAR_VOLUME", 100},
          {"SLEEP_IN_PERCENT", 100},
          {"WAS_CLEAR_IN_THIS_DAY", false},
          {"WAS_PLAY_IN_THIS_DAY", false},
          {"QUIZZ_WAS_SUCCESS", false},
          {"infoPan1WasViz", false},
          {"deltaInDays", 0},
          {"daysPassed", 0}};
}

// --- singleton ---

TEST_F(ModelTest, GetInstanceGivesOneModelUntilItIsDestroyed) {
  PomvaleModel* first = &model();
  EXPECT_EQ(&PomvaleModel::getInstance(), first);
  // A value other than the default marks the old model. Comparing addresses after the destroy
  // would prove nothing, because a new object may be given the same address.
  first->curentAnimalNow = 4;
  PomvaleModel::destroyInstance();
  EXPECT_FALSE(PomvaleModel::hasInstance());
  EXPECT_EQ(model().curentAnimalNow, 0u);
}

// --- first start ---

TEST_F(ModelTest, FirstStartWritesTheDefaultsBeforeAnyFlush) {
  auto& m = start();
  // 108000 = 1 * 86400 + 6 * 3600, that is day 1 at 06:00, which is why oldHour starts at 6.
  EXPECT_EQ(m.gameTime.getTimeInSeconds(), 108000u);
  EXPECT_EQ(m.oldHour, 6);
  ASSERT_EQ(m.ArObjStates.size(), 6u);

  EXPECT_EQ(*m.so->get("gameTimeInSeconds"), 108000);
  EXPECT_EQ(*m.so->get("arAnimalsWhichChoosen"), engine::Value::array());
  const engine::Value& records = *m.so->get("ArObjStates");
  ASSERT_EQ(records.size(), 6u);
  for (const auto& r : records) EXPECT_EQ(r, newGameRecord());
  // The name and the best score get no default: their keys stay absent until something is written.
  EXPECT_FALSE(m.so->has("nickName"));
  EXPECT_FALSE(m.so->has("gameMax"));

  // Nothing reaches the disk until the game first flushes.
  EXPECT_TRUE(onDisk("gameTimeInSeconds").is_null());
  m.flushStore();
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 108000);
  EXPECT_EQ(onDisk("ArObjStates")[5], newGameRecord());
  EXPECT_EQ(onDisk("arAnimalsWhichChoosen"), engine::Value::array());
}

TEST_F(ModelTest, KeysSavedAsNullAreAFirstStart) {
  // A store maps each key to JSON text, so "null" here is the null value and not a word. A key
  // that is present but null must count as missing, or the game would start without time and
  // records.
  disk->stores[PomvaleModel::STORE_NAME] = {
      {"gameTimeInSeconds", "null"}, {"ArObjStates", "null"}, {"arAnimalsWhichChoosen", "null"}};
  auto& m = start();
  EXPECT_EQ(m.gameTime.getTimeInSeconds(), 108000u);
  EXPECT_EQ(m.record(2)->COIN_BAR_VOLUME(), 200u);
  EXPECT_EQ(*m.so->get("arAnimalsWhichChoosen"), engine::Value::array());
}

TEST_F(ModelTest, WithoutStoresTheGameStillRuns) {
  ctx.setStores(nullptr);
  auto& m = start();
  // With no store service the model still owns a store object in memory, so setters and reads work
  // as usual within the session.
  ASSERT_NE(m.so, nullptr);
  m.record(0)->COIN_BAR_VOLUME(300);
  EXPECT_EQ((*m.so->get("ArObjStates"))[0]["COIN_BAR_VOLUME"], 300);
}

// --- saving and restoring ---

TEST_F(ModelTest, RestartRestoresEveryFieldAsLastFlushedAndTheChoiceOrder) {
  // Each value written below differs from its new-game default, so a field that is not restored
  // shows up in the comparison instead of passing by luck.
  auto& m = start();
  auto& r = *m.record(3);
  r.arEat = {1, 0};
  r.arDaysInfo = {1, 2, 4};
  r.COIN_BAR_VOLUME(975);
  r.EXPERIENCE_BAR_VOLUME(37);
  r.MOOD_BAR_VOLUME(61);
  r.CLEAN_BAR_VOLUME(12);
  r.ENERGY_BAR_VOLUME(50);
  r.DISEASE_BAR_VOLUME(99);
  r.SLEEP_IN_PERCENT(8);
  r.WAS_CLEAR_IN_THIS_DAY(true);
  r.WAS_PLAY_IN_THIS_DAY(true);
  r.QUIZZ_WAS_SUCCESS(true);
  r.infoPan1WasViz(true);
  r.deltaInDays(-3);
  r.daysPassed(5);
  // The numbers are out of order on purpose: 5, 0, 2 must come back as 5, 0, 2 and not sorted.
  for (std::uint32_t num : {5u, 0u, 2u})
    m.addAnimalsWhichChoosen(AnimalTypes::TYPE_BY_NUM[num], num);
  m.gameTime.setTime(4, 17, 42, 0);
  m.storeGameTime();
  m.flushStore();
  const engine::Value saved = r.toStored();
  // Stored after the last flush: lost with the closed game.
  m.gameTime.setTime(9, 9, 9, 9);
  m.storeGameTime();

  restart();
  EXPECT_EQ(model().record(3)->toStored(), saved);
  EXPECT_EQ(model().record(3)->arEat, (std::array<std::int32_t, 2>{1, 0}));
  EXPECT_EQ(model().record(0)->toStored(), newGameRecord());
  ASSERT_EQ(model().arAnimalsWhichChoosen.size(), 3u);
  EXPECT_EQ(model().arAnimalsWhichChoosen[0].typeAnimal, AnimalTypes::TYPE_ANIMAL_IS_ATLAS);
  EXPECT_EQ(model().arAnimalsWhichChoosen[1].num, 0u);
  EXPECT_EQ(model().arAnimalsWhichChoosen[2].typeAnimal, AnimalTypes::TYPE_ANIMAL_IS_NARY);
  // Day 4 at 17:42 is the flushed time. The 9/9/9/9 set later was put into the store by
  // storeGameTime(), which does not flush. oldHour is not saved under a key checked here; it comes
  // back equal to the restored hour, 17.
  EXPECT_EQ(model().gameTime.days, 4u);
  EXPECT_EQ(model().gameTime.hours, 17u);
  EXPECT_EQ(model().gameTime.minutes, 42u);
  EXPECT_EQ(model().oldHour, 17);
}

// The contract of the record's setters: each one updates the stored list and flushes at once, with
// no call to flushStore() by the caller.
TEST_F(ModelTest, EveryFieldWriteSavesTheRecordAndFlushes) {
  struct Case {
    const char* field;
    std::function<void(AnimalStateObject&)> write;
    engine::Value expected;
  };
  const std::vector<Case> cases = {
      {"COIN_BAR_VOLUME", [](auto& r) { r.COIN_BAR_VOLUME(421); }, 421},
      {"EXPERIENCE_BAR_VOLUME", [](auto& r) { r.EXPERIENCE_BAR_VOLUME(42); }, 42},
      {"MOOD_BAR_VOLUME", [](auto& r) { r.MOOD_BAR_VOLUME(43); }, 43},
      {"CLEAN_BAR_VOLUME", [](auto& r) { r.CLEAN_BAR_VOLUME(44); }, 44},
      {"ENERGY_BAR_VOLUME", [](auto& r) { r.ENERGY_BAR_VOLUME(45); }, 45},
      {"DISEASE_BAR_VOLUME", [](auto& r) { r.DISEASE_BAR_VOLUME(46); }, 46},
      {"SLEEP_IN_PERCENT", [](auto& r) { r.SLEEP_IN_PERCENT(47); }, 47},
      {"WAS_CLEAR_IN_THIS_DAY", [](auto& r) { r.WAS_CLEAR_IN_THIS_DAY(true); }, true},
      {"WAS_PLAY_IN_THIS_DAY", [](auto& r) { r.WAS_PLAY_IN_THIS_DAY(true); }, true},
      {"QUIZZ_WAS_SUCCESS", [](auto& r) { r.QUIZZ_WAS_SUCCESS(true); }, true},
      {"infoPan1WasViz", [](auto& r) { r.infoPan1WasViz(true); }, true},
      {"deltaInDays", [](auto& r) { r.deltaInDays(-7); }, -7},
      {"daysPassed", [](auto& r) { r.daysPassed(8); }, 8},
  };
  auto& m = start();
  for (std::uint32_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].field);
    // Spreads the thirteen cases over the six records, so a setter that saved under the wrong
    // index would be caught: case 7, for example, writes to record 1.
    const std::uint32_t num = i % 6;
    cases[i].write(*m.record(num));
    EXPECT_FALSE(m.so->hasUnflushedChanges());
    EXPECT_EQ(onDisk("ArObjStates")[num][cases[i].field], cases[i].expected);
  }
}

// These lists are plain public containers, so changing them tells nobody. flushStore() therefore
// has to write out the records and the choice afresh, not just the values that setters have
// already stored.
TEST_F(ModelTest, ListsChangedInPlaceGoOutWithTheNextFlush) {
  auto& m = start();
  m.record(1)->arEat[1] = 0;
  m.record(1)->arDaysInfo.push_back(3);
  m.arAnimalsWhichChoosen.push_back({AnimalTypes::TYPE_ANIMAL_IS_DAMA, 4});
  m.flushStore();
  restart();
  EXPECT_EQ(model().record(1)->arEat[1], 0);
  EXPECT_EQ(model().record(1)->arDaysInfo, std::vector<std::uint32_t>{3});
  ASSERT_EQ(model().arAnimalsWhichChoosen.size(), 1u);
  EXPECT_EQ(model().arAnimalsWhichChoosen[0].num, 4u);
}

TEST_F(ModelTest, NickNameAndBestScoreWaitForTheNextFlush) {
  auto& m = start();
  m.flushStore();
  m.writeNickName("Zoé");
  // Zero is a real best score and reads back as 0.0, while the disk still holds nothing because
  // these two writers do not flush.
  m.writeGameMax(0);
  EXPECT_EQ(m.nickName(), "Zoé");
  EXPECT_EQ(m.gameMax(), 0.0);
  EXPECT_TRUE(onDisk("nickName").is_null());
  EXPECT_TRUE(onDisk("gameMax").is_null());

  m.writeGameMax(17);
  m.record(0)->COIN_BAR_VOLUME(250);  // any flush takes them along
  restart();
  EXPECT_EQ(model().nickName(), "Zoé");
  EXPECT_EQ(model().gameMax(), 17.0);
}

TEST_F(ModelTest, ChoosingAnAnimalTwiceKeepsOneRecord) {
  auto& m = start();
  m.addAnimalsWhichChoosen(AnimalTypes::TYPE_ANIMAL_IS_ATLAS, 5);
  EXPECT_FALSE(m.so->hasUnflushedChanges());
  // A choice is stored as the type's name together with its number.
  const engine::Value lion = {{"typeAnimal", "type_animal_is_atlas"}, {"num", 5}};
  EXPECT_EQ(onDisk("arAnimalsWhichChoosen"), engine::Value::array({lion}));

  // The same animal again adds no entry and leaves nothing waiting to be flushed.
  m.addAnimalsWhichChoosen(AnimalTypes::TYPE_ANIMAL_IS_ATLAS, 5);
  EXPECT_EQ(m.arAnimalsWhichChoosen.size(), 1u);
  EXPECT_FALSE(m.so->hasUnflushedChanges());
  EXPECT_EQ(onDisk("arAnimalsWhichChoosen"), engine::Value::array({lion}));
}

// --- a damaged save ---

TEST_F(ModelTest, ADamagedSaveStillGivesSixUsableRecords) {
  struct Case {
    const char* what;
    std::string savedRecords;
  };
  // Four kinds of damage: the value is no list, the list has one entry instead of six, an entry is
  // a number, and entries lack their lists or hold other types in their place.
  const std::vector<Case> cases = {
      {"not a list", R"("six")"},
      {"too short", R"([{"COIN_BAR_VOLUME": 7, "arEat": [1, 0], "arDaysInfo": [1]}])"},
      {"entry no record", R"([{"COIN_BAR_VOLUME": 7, "arEat": [1, 0], "arDaysInfo": [1]}, 12])"},
      {"lists missing", R"([{"COIN_BAR_VOLUME": 7}, {"arEat": "x", "arDaysInfo": 3}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the whole store, so the time and the choice are missing as well and take their
    // defaults.
    disk->stores[PomvaleModel::STORE_NAME] = {{"ArObjStates", c.savedRecords}};
    restart();
    auto& m = model();
    ASSERT_EQ(m.ArObjStates.size(), 6u);
    // Starts at 1 because record 0 carries the saved data in three of the four cases and is
    // checked separately below.
    for (std::uint32_t i = 1; i < 6; ++i) {
      EXPECT_EQ(m.record(i)->arEat.size(), 2u);
      EXPECT_LE(m.record(i)->arDaysInfo.size(), 1u);
    }
    // The repaired list goes back into the store with all six entries, not just into the model.
    EXPECT_EQ(m.so->get("ArObjStates")->size(), 6u);
    // Every field a saved record lacks reads as 0 or false; a meal list that
    // cannot be read starts as on a new game.
    const engine::Value first = engine::Value::parse(c.savedRecords);
    if (first.is_array()) {
      // A saved record is not topped up with new-game values: the 7 coins stay, and the missing
      // cleanliness reads as 0, not as the 100 of a new game.
      EXPECT_EQ(m.record(0)->COIN_BAR_VOLUME(), 7u);
      EXPECT_EQ(m.record(0)->CLEAN_BAR_VOLUME(), 0u);
      EXPECT_FALSE(m.record(0)->WAS_PLAY_IN_THIS_DAY());
    }
    // True for "lists missing" only. Entry 1 is an object there, so it is kept, and just its
    // unreadable meals and days are replaced.
    if (first.is_array() && first.size() > 1 && first[1].is_object()) {
      EXPECT_EQ(m.record(1)->arEat, (std::array<std::int32_t, 2>{-1, -1}));
      EXPECT_TRUE(m.record(1)->arDaysInfo.empty());
    } else {
      // An entry that is absent, or is the number 12, gives way to a complete new-game record with
      // 200 coins, unlike an object with missing fields, which reads as zeros.
      EXPECT_EQ(m.record(1)->toStored(), newGameRecord());
    }
  }
}

TEST_F(ModelTest, ChosenEntriesThatNameNoAnimalAreDropped) {
  disk->stores[PomvaleModel::STORE_NAME] = {
      {"arAnimalsWhichChoosen",
       R"([{"typeAnimal": "type_animal_is_nary", "num": 2}, {"typeAnimal": "x", "num": 9},
           7, {"num": 1}, {"typeAnimal": "type_animal_is_nary", "num": 2},
           {"typeAnimal": "type_animal_is_hippo", "num": 0}])"}};
  restart();
  const auto& chosen = model().arAnimalsWhichChoosen;
  // Of the six entries two remain: nary 2 and hippo 0, in saved order. The unknown type "x", the
  // bare 7, the entry without a type and the repeated nary 2 are left out.
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0].num, 2u);
  EXPECT_EQ(chosen[1].num, 0u);
}

// --- stars ---

TEST_F(ModelTest, StarsStopAtOneHundredAndTheGaugeFollows) {
  // The old value, the value passed to the setter, the value that must be kept, and whether the
  // gauge is told of a fall.
  struct Case {
    std::uint32_t old, written, kept;
    bool fall;
  };
  // The fall flag follows the value as written, before the cap. 100 -> 130 is kept as 100 yet is
  // no fall, since 130 is above 100, while 40 -> 40 counts as one because it does not rise.
  const std::vector<Case> cases = {
      {0, 130, 100, false}, {100, 130, 100, false}, {99, 104, 100, false},
      {50, 40, 40, true},   {40, 40, 40, true},
  };
  auto& m = start();
  openCareScene();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.old << " -> " << c.written);
    // Detaching the gauges lets the starting value be set without a gauge change. They must be
    // attached again before the write under test.
    m.sensors = nullptr;
    current().EXPERIENCE_BAR_VOLUME(c.old);
    m.sensors = sensors;
    sensors->at(1).changes.clear();
    current().EXPERIENCE_BAR_VOLUME(c.written);
    EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), c.kept);
    EXPECT_EQ(onDisk("ArObjStates")[0]["EXPERIENCE_BAR_VOLUME"], c.kept);
    // Exactly one change, and it carries the capped value: writing 130 sends 100 to the gauge.
    EXPECT_EQ(sensors->at(1).changes,
              (std::vector<SensorChange>{{false, static_cast<double>(c.kept), c.fall}}));
  }
}

// --- the end of a care action ---

TEST_F(ModelTest, MealsAreBookedFirstMealFirst) {
  struct Case {
    std::array<std::int32_t, 2> before, after;
  };
  // The first slot is filled unless it already holds 1, and only then does the second get its
  // turn: {0, -1} becomes {1, -1}, {1, 0} becomes {1, 1}. The slot that is not booked keeps its
  // value.
  const std::vector<Case> cases = {
      {{-1, -1}, {1, -1}},
      {{0, -1}, {1, -1}},
      {{0, 0}, {1, 0}},  // a first feeding at 16:00 leaves the second meal due
      {{1, 0}, {1, 1}},
  };
  for (const auto& c : cases) {
    // A fresh model and scene for each case, so that no gauge change from the case before can be
    // taken for this one's first.
    restart();
    openCareScene();
    auto& m = model();
    current().arEat = c.before;
    current().ENERGY_BAR_VOLUME(70);
    // A meal brings 4 stars: 98 + 4 = 102, which must end as 100.
    current().EXPERIENCE_BAR_VOLUME(98);
    // The gauges are set to the same figures as the record, so both sides of the meal start in
    // step.
    sensors->at(4).value = 70;
    sensors->at(1).value = 98;
    // Setting the stars above moved their gauge too. Without this, front() would return that
    // change and not the meal's.
    sensors->at(1).changes.clear();
    m.AMINAL_CURRENT_POZE = AloneAnimalPoses::ANIMAL_POSE_EAT;
    m.userWasSomeAction();
    EXPECT_EQ(current().arEat, c.after);
    EXPECT_EQ(current().ENERGY_BAR_VOLUME(), 100u);
    EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), 100u);
    EXPECT_EQ(onDisk("ArObjStates")[0]["arEat"], c.after);
    // Changes that begin with true carry a step, not a final value: +50 energy and +4 stars,
    // passed on uncapped. From 70 the energy would be 120, and the record stops at 100.
    EXPECT_EQ(sensors->at(4).changes.front(), (SensorChange{true, 50, false}));
    EXPECT_EQ(sensors->at(1).changes.front(), (SensorChange{true, 4, false}));
  }
}

TEST_F(ModelTest, ShowerAndPlaySetCleanliness) {
  struct Case {
    const char* pose;
    std::uint32_t before, after;
    bool fall;
  };
  // A shower sets 100 whatever was there. Play takes 25 and stops at zero: 90 - 25 = 65, while 20
  // - 25 gives 0. A shower at 100 is not reported as a fall, though an unchanged star value is.
  const std::vector<Case> cases = {
      {AloneAnimalPoses::ANIMAL_POSE_SNOWER, 3, 100, false},
      {AloneAnimalPoses::ANIMAL_POSE_SNOWER, 100, 100, false},
      {AloneAnimalPoses::ANIMAL_POSE_PLAY, 20, 0, true},
      {AloneAnimalPoses::ANIMAL_POSE_PLAY, 90, 65, true},
  };
  auto& m = start();
  openCareScene();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pose);
    current().CLEAN_BAR_VOLUME(c.before);
    // Drops what the starting value may have left on the gauge, so the comparison below sees the
    // action's change alone.
    sensors->at(3).changes.clear();
    m.AMINAL_CURRENT_POZE = c.pose;
    m.userWasSomeAction();
    EXPECT_EQ(current().CLEAN_BAR_VOLUME(), c.after);
    EXPECT_EQ(onDisk("ArObjStates")[0]["CLEAN_BAR_VOLUME"], c.after);
    EXPECT_EQ(sensors->at(3).changes,
              (std::vector<SensorChange>{{false, static_cast<double>(c.after), c.fall}}));
  }
}

TEST_F(ModelTest, EveryActionEndsInTheUsualPoseAndALockAnalysis) {
  struct Case {
    const char* pose;
    bool endsAnAction;
  };
  // The usual pose and an unknown one end no action: the pose stays as it was and the scene is
  // asked for nothing.
  const std::vector<Case> cases = {
      {AloneAnimalPoses::ANIMAL_POSE_EAT, true},  {AloneAnimalPoses::ANIMAL_POSE_SNOWER, true},
      {AloneAnimalPoses::ANIMAL_POSE_PLAY, true}, {AloneAnimalPoses::ANIMAL_POSE_SLEEP, true},
      {AloneAnimalPoses::ANIMAL_POSE_SICK, true}, {AloneAnimalPoses::ANIMAL_POSE_USIAL, false},
      {"animal_hippo_pose_unknown", false},
  };
  auto& m = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pose);
    // Opened anew for each case, since the counters below are expected to start from zero every
    // time.
    openCareScene();
    const engine::Value before = current().toStored();
    m.AMINAL_CURRENT_POZE = c.pose;
    m.userWasSomeAction();
    EXPECT_EQ(m.AMINAL_CURRENT_POZE, c.endsAnAction ? AloneAnimalPoses::ANIMAL_POSE_USIAL : c.pose);
    EXPECT_EQ(scene->poseRequests, c.endsAnAction ? 1 : 0);
    // The menu is reset once even when no action ended; only the pose request depends on the pose.
    EXPECT_EQ(menu->resets, 1);
    EXPECT_GE(menu->lockAnalyses, 1);
    // One side is made a std::string so that the text is compared. Two const char* values would be
    // compared by address. Sleep and sickness leave the record untouched at this point.
    if (c.pose == std::string(AloneAnimalPoses::ANIMAL_POSE_SLEEP) ||
        c.pose == std::string(AloneAnimalPoses::ANIMAL_POSE_SICK)) {
      EXPECT_EQ(current().toStored(), before);
    }
  }
}

TEST_F(ModelTest, AnActionEndedOverTheMapAsksNoSceneForAPose) {
  auto& m = start();
  openCareScene();
  // Stands for the care scene being gone when the action ends. The model must not call through the
  // null pointer, but still has to return to the usual pose and reset the menu.
  m.gameBody = nullptr;
  m.AMINAL_CURRENT_POZE = AloneAnimalPoses::ANIMAL_POSE_SLEEP;
  m.userWasSomeAction();
  EXPECT_EQ(m.AMINAL_CURRENT_POZE, AloneAnimalPoses::ANIMAL_POSE_USIAL);
  EXPECT_EQ(scene->poseRequests, 0);
  EXPECT_EQ(menu->resets, 1);
}

TEST_F(ModelTest, WithoutGaugesAMealIsBookedOnTheRecordItself) {
  auto& m = start();
  // openCareScene() is not called, so there are no gauges to do the sums. The record itself gives
  // 80 + 50, capped at 100, and 0 + 4 stars.
  current().ENERGY_BAR_VOLUME(80);
  m.AMINAL_CURRENT_POZE = AloneAnimalPoses::ANIMAL_POSE_EAT;
  m.userWasSomeAction();
  EXPECT_EQ(current().ENERGY_BAR_VOLUME(), 100u);
  EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), 4u);
}

// --- new day and reset ---

TEST_F(ModelTest, ANewDayClearsTheCurrentAnimalsMealsAndFlags) {
  auto& m = start();
  openCareScene();
  m.curentAnimalNow = 2;
  // Both animals get the same finished day, so the only difference between them is which one is
  // current.
  for (std::uint32_t num : {0u, 2u}) {
    m.record(num)->arEat = {1, 0};
    m.record(num)->WAS_CLEAR_IN_THIS_DAY(true);
    m.record(num)->WAS_PLAY_IN_THIS_DAY(true);
    m.record(num)->infoPan1WasViz(true);
  }
  m.gameTime.setTime(2, 6, 45, 30);
  m.resetForNewDay();

  // The clock goes back to the full hour: day 2 at 06:45:30 becomes 2 * 86400 + 6 * 3600 = 194400.
  // Time and record are both on the disk without a separate flush.
  EXPECT_EQ(m.gameTime.getTimeInSeconds(), 2u * 86400 + 6 * 3600);
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 2 * 86400 + 6 * 3600);
  const engine::Value saved = onDisk("ArObjStates")[2];
  EXPECT_EQ(saved["arEat"], engine::Value({-1, -1}));
  EXPECT_EQ(saved["WAS_CLEAR_IN_THIS_DAY"], false);
  EXPECT_EQ(saved["WAS_PLAY_IN_THIS_DAY"], false);
  EXPECT_EQ(saved["infoPan1WasViz"], false);
  EXPECT_EQ(entry.greetings, 1);
  // The other animal keeps its day until it is current at 06:00.
  EXPECT_EQ(m.record(0)->arEat, (std::array<std::int32_t, 2>{1, 0}));
  EXPECT_TRUE(m.record(0)->WAS_PLAY_IN_THIS_DAY());
}

TEST_F(ModelTest, TheResetWipesTheSaveWithTheNextFlush) {
  auto& m = start();
  m.addAnimalsWhichChoosen(AnimalTypes::TYPE_ANIMAL_IS_HIPPO, 0);
  m.addAnimalsWhichChoosen(AnimalTypes::TYPE_ANIMAL_IS_NARY, 2);
  m.curentAnimalNow = 2;
  m.record(0)->COIN_BAR_VOLUME(640);
  m.gameTime.setTime(3, 14, 10, 0);
  m.oldHour = 14;
  m.storeGameTime();
  m.flushStore();

  m.tempToResetDatas();
  EXPECT_EQ(m.gameTime.getTimeInSeconds(), 108000u);
  EXPECT_EQ(m.oldHour, 6);
  // Record 2 belongs to the current animal and is gone after the reset, so callers of record() and
  // currentRecord() must expect null. Record 0 can still be reached below.
  EXPECT_EQ(m.record(2), nullptr);
  EXPECT_EQ(m.currentRecord(), nullptr);
  EXPECT_TRUE(m.arAnimalsWhichChoosen.empty());
  // Not flushed by itself.
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 3 * 86400 + 14 * 3600 + 600);
  EXPECT_EQ(onDisk("arAnimalsWhichChoosen").size(), 2u);

  // The animals still alive may change, but never bring the wiped list back.
  m.record(0)->COIN_BAR_VOLUME(700);
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 108000);
  EXPECT_TRUE(onDisk("ArObjStates").is_null());
  EXPECT_EQ(onDisk("arAnimalsWhichChoosen"), engine::Value::array());

  restart();
  EXPECT_EQ(model().gameTime.getTimeInSeconds(), 108000u);
  EXPECT_TRUE(model().arAnimalsWhichChoosen.empty());
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(model().record(i)->toStored(), newGameRecord());
}

// --- tables ---

TEST_F(ModelTest, EveryAnimalHasGoodAndBadFoodsCoveringTheWholeWheel) {
  using F = game::FoodIds;
  const std::set<std::string> allFoods = {
      F::FOOD_POMME, F::FOOD_POULET,  F::FOOD_STEACK,    F::FOOD_CARROTTE,     F::FOOD_GRAINES,
      F::FOOD_HERBE, F::FOOD_MELON,   F::FOOD_CONCOMBRE, F::FOOD_POMMEDETERRE, F::FOOD_PECHE,
      F::FOOD_POIRE, F::FOOD_RAISINS, F::FOOD_CIRISE,    F::FOOD_BANANE,       F::FOOD_FRAISE};
  auto& m = start();
  ASSERT_EQ(m.arAnimalsFood.size(), 6u);
  ASSERT_EQ(m.arAnimalsFoodBad.size(), 6u);
  for (std::size_t n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    // A multiset keeps repeats. The size of 15 rules out a food listed twice or as both good and
    // bad, and the set comparison rules out a missing one.
    std::multiset<std::string> both(m.arAnimalsFood[n].begin(), m.arAnimalsFood[n].end());
    both.insert(m.arAnimalsFoodBad[n].begin(), m.arAnimalsFoodBad[n].end());
    EXPECT_EQ(both.size(), allFoods.size());
    EXPECT_EQ(std::set<std::string>(both.begin(), both.end()), allFoods);
  }
  EXPECT_EQ(m.arAnimalsFood[1], std::vector<std::string>{"food_graines"});
  EXPECT_EQ(m.arAnimalsFood[4], std::vector<std::string>{"food_graines"});
  EXPECT_EQ(m.arAnimalsFood[5], (std::vector<std::string>{"food_poulet", "food_steack"}));
  // The first and last entries pin the order of the list, which the set comparison above cannot
  // see.
  EXPECT_EQ(m.arAnimalsFood[2].front(), "food_raisins");
  EXPECT_EQ(m.arAnimalsFood[2].back(), "food_carotte");
}

TEST_F(ModelTest, ShopProductsListTheAnimalsTheySuit) {
  auto& m = start();
  ASSERT_EQ(m.arAnimalsForFood.size(), 18u);
  // Vectors compare in order, so the table must list the types in this same sequence.
  const std::vector<std::string> everyone = {"type_animal_is_afrika", "type_animal_is_atlas",
                                             "type_animal_is_dama",   "type_animal_is_hippo",
                                             "type_animal_is_madma",  "type_animal_is_nary"};
  for (std::size_t p : {9u, 10u, 11u}) EXPECT_EQ(m.arAnimalsForFood[p], everyone);
  const std::vector<std::string> leafEaters = {"type_animal_is_afrika", "type_animal_is_nary"};
  for (std::size_t p : {0u, 6u, 7u, 8u, 12u, 13u, 14u, 15u, 16u, 17u}) {
    EXPECT_EQ(m.arAnimalsForFood[p], leafEaters) << p;
  }
  EXPECT_EQ(m.arAnimalsForFood[2], std::vector<std::string>{"type_animal_is_atlas"});
  EXPECT_EQ(m.arAnimalsForFood[4],
            (std::vector<std::string>{"type_animal_is_afrika", "type_animal_is_dama",
                                      "type_animal_is_hippo", "type_animal_is_madma"}));
  EXPECT_EQ(m.arAnimalsForFood[5], std::vector<std::string>{"type_animal_is_hippo"});
}

// --- dumps ---

TEST_F(ModelTest, DumpsShowTheCurrentAnimalPoseTimeAndChoice) {
  auto& m = start();
  m.addAnimalsWhichChoosen(AnimalTypes::TYPE_ANIMAL_IS_DAMA, 4);
  m.addAnimalsWhichChoosen(AnimalTypes::TYPE_ANIMAL_IS_HIPPO, 0);
  m.curentAnimalNow = 4;
  m.AMINAL_CURRENT_POZE = AloneAnimalPoses::ANIMAL_POSE_SLEEP;
  const auto view = ctx.inspector().snapshot().at("model");
  EXPECT_EQ(view.at("curentAnimalNow"), 4);
  EXPECT_EQ(view.at("AMINAL_CURRENT_POZE"), "animal_hippo_pose_sleep");
  EXPECT_EQ(view.at("gameTime").at("hours"), 6);
  EXPECT_EQ(view.at("gameTime").at("inSeconds"), 108000);
  // Entries appear in the order of choosing, 4 before 0, not by number.
  EXPECT_EQ(view.at("arAnimalsWhichChoosen").at(0).at("num"), 4);
  EXPECT_EQ(view.at("arAnimalsWhichChoosen").at(1).at("num"), 0);

  PomvaleModel::destroyInstance();
  // A destroyed model has to withdraw its view, or a later snapshot would read an object that no
  // longer exists.
  EXPECT_FALSE(ctx.inspector().snapshot().contains("model"));
}

// --- the clock value and number rules ---

TEST(GameTimeTest, SecondsAndFieldsConvertBothWays) {
  struct Case {
    std::uint32_t count, days, hours, minutes, seconds;
  };
  // The last row is the largest 32-bit count: 49710 * 86400 = 4294944000 leaves 23295 seconds,
  // which is 06:28:15. Converting back must reach it without wrapping.
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 0},
      {108000, 1, 6, 0, 0},
      {3 * 86400 + 23 * 3600 + 59 * 60, 3, 23, 59, 0},
      {86399, 0, 23, 59, 59},
      {4294967295u, 49710, 6, 28, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    game::GameTime t;
    t.setTimeFromSeconds(c.count);
    EXPECT_EQ(t.days, c.days);
    EXPECT_EQ(t.hours, c.hours);
    EXPECT_EQ(t.minutes, c.minutes);
    EXPECT_EQ(t.seconds, c.seconds);
    EXPECT_EQ(t.getTimeInSeconds(), c.count);
  }
  game::GameTime t;
  t.setTime(3, 23, 59, 0);
  // One minute carries through the hour into the day: day 3 at 23:59 becomes day 4 at 00:00.
  t.addSeconds(60);
  EXPECT_EQ(t.days, 4u);
  EXPECT_EQ(t.hours, 0u);
  t.setTime(4, 15, 12, 7);
  // Moves to 06:00 of the following day and drops minutes and seconds: day 4 at 15:12:07 becomes
  // day 5 at 06:00:00.
  t.setTimeAfterQuizzSuccess();
  EXPECT_EQ(t.getTimeInSeconds(), 5u * 86400 + 6 * 3600);
}

TEST(NumberRulesTest, RoundingAndThirtyTwoBitFields) {
  // Halves go up, towards positive infinity, so -2.5 gives -2 where std::round gives -3. The last
  // input is the largest double below 0.5; adding 0.5 and taking the floor would wrongly give 1,
  // as the sum rounds to 1.
  const std::vector<std::pair<double, double>> rounded = {
      {2.5, 3}, {-2.5, -2}, {72.5, 73}, {72.49, 72}, {-0.5, 0}, {0.49999999999999994, 0}};
  for (const auto& [in, out] : rounded) EXPECT_EQ(game::roundHalfUp(in), out) << in;

  // The fraction is cut off and the rest wraps modulo 2^32: -1 becomes 4294967295 and 4294967296.5
  // becomes 0. NaN gives 0.
  EXPECT_EQ(game::toUint32(3.9), 3u);
  EXPECT_EQ(game::toUint32(-1), 4294967295u);
  EXPECT_EQ(game::toUint32(4294967296.5), 0u);
  EXPECT_EQ(game::toUint32(std::numeric_limits<double>::quiet_NaN()), 0u);
  EXPECT_EQ(game::toInt32(-3.7), -3);
  // 2^31 wraps to the smallest int. That is written as a subtraction because 2147483648 does not
  // fit an int literal.
  EXPECT_EQ(game::toInt32(2147483648.0), -2147483647 - 1);
}

}  // namespace
