/*
 * Builds the row of five care buttons and carries out what follows a press. One index ties it all
 * together: it is the number a button was built with, its place in arBotts and its entry in kPoses
 * and kNames. A press goes through bottWasClick, which pays into the current record, writes the
 * pose to the model and leaves the row disabled; toReset enables it again and works out the locks.
 * analizAboutLock starts from the locks left by the pass before, so its result depends on them as
 * well as on the record.
 */
#include "game/veiw/ActionMenu/ActionMenu.h"

#include "game/GameBodyContract.h"
#include "game/GameRules.h"
#include "game/GameTimer.h"
#include "game/NumberRules.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/SensorsContract.h"
#include "game/veiw/ActionMenu/ActionBottAlone.h"
#include "game/veiw/AloneAnimalPoses.h"

namespace game {

namespace {
using P = AloneAnimalPoses;
// The order follows the index constants: PLAY 0, FEED 1, HEAL 2, SLEEP 3, SHOWER 4. kNames keeps
// the same order, so a change to one needs the same change in the other.
constexpr std::array<const char*, ActionMenu::BUTTONS> kPoses = {
    P::ANIMAL_POSE_PLAY, P::ANIMAL_POSE_EAT, P::ANIMAL_POSE_SICK, P::ANIMAL_POSE_SLEEP,
    P::ANIMAL_POSE_SNOWER};
constexpr std::array<const char*, ActionMenu::BUTTONS> kNames = {"play", "feed", "heal", "sleep",
                                                                 "shower"};
}  // namespace

ActionMenu::ActionMenu(double scale) {
  name = "actionMenu";
  const double gameScale = PomvaleModel::getInstance().GAME_SCALE;
  // The offsets are counted from button 2, which sits on the centre line: with both scales at 1
  // they are -270, -135, 0, 135 and 270.
  const double spacing = roundHalfUp(SPACING * gameScale * scale);
  for (int i = 0; i < BUTTONS; ++i) {
    auto button = std::make_shared<ActionBottAlone>(*this, i);
    button->scaleX = button->scaleY = gameScale * scale;
    button->x = PomvaleModel::ORIGINAL_WIDTH / 2.0 + (i - 2) * spacing;
    button->y = 0;
    arBotts.push_back(button);
    addChild(button);
  }
}

ActionMenu::~ActionMenu() = default;

void ActionMenu::bottWasClick(int index) {
  if (index < 0 || index >= BUTTONS) return;
  auto& model = PomvaleModel::getInstance();
  // -1 means that nothing has been chosen since the last reset, so there is no earlier button to
  // shrink back.
  if (currentBottNum >= 0) {
    arBotts[currentBottNum]->toEnabled(true);
    arBotts[currentBottNum]->toScale(false);
  }
  currentBottNum = index;
  arBotts[index]->toEnabled(false);
  arBotts[index]->toScale(true);
  if (index == PLAY) payPlay();
  if (index == SHOWER) payShower();
  // The pose must be in the model before toNewPoze is called below, because the roster reads it
  // from there when it builds the pair.
  model.AMINAL_CURRENT_POZE = kPoses[index];
  if (index == PLAY)
    if (auto& timer = model.gameTimer) timer->toAddTime(rules::PLAY_EXTRA_GAME_SECONDS);
  // This also takes back the toEnabled(true) given to the earlier button above.
  toEnabledFalse();
  if (auto scene = model.gameBody) scene->toNewPoze();
}

// Every play: coins and a game hour; the first of the day: stars too.
void ActionMenu::payPlay() {
  auto& model = PomvaleModel::getInstance();
  // Without a record nothing is paid and the game clock stays put, but bottWasClick still goes on
  // to change the pose.
  AnimalStateObject* r = model.currentRecord();
  if (!r) return;
  r->COIN_BAR_VOLUME(toUint32(model.toAddSensorVolume(
      SensorsContract::SENSOR_COINS, rules::PLAY_COINS, false, r->COIN_BAR_VOLUME())));
  model.gameTime.setTimeFromSeconds(model.gameTime.getTimeInSeconds() + rules::PLAY_GAME_SECONDS);
  if (!r->WAS_PLAY_IN_THIS_DAY()) {
    r->EXPERIENCE_BAR_VOLUME(toUint32(model.toAddSensorVolume(
        SensorsContract::SENSOR_STARS, rules::PLAY_STARS, false, r->EXPERIENCE_BAR_VOLUME())));
    r->WAS_PLAY_IN_THIS_DAY(true);
  }
}

// The first shower of the day pays stars.
void ActionMenu::payShower() {
  auto& model = PomvaleModel::getInstance();
  AnimalStateObject* r = model.currentRecord();
  if (!r || r->WAS_CLEAR_IN_THIS_DAY()) return;
  r->EXPERIENCE_BAR_VOLUME(toUint32(model.toAddSensorVolume(
      SensorsContract::SENSOR_STARS, rules::SHOWER_STARS, false, r->EXPERIENCE_BAR_VOLUME())));
  r->WAS_CLEAR_IN_THIS_DAY(true);
}

void ActionMenu::toReset() {
  currentBottNum = -1;
  for (auto& button : arBotts) {
    button->toScale(false);
    button->toEnabled(true);
  }
  analizAboutLock();
}

void ActionMenu::toEnabledFalse() {
  for (auto& button : arBotts) button->toEnabled(false);
}

// The index is not checked here or in lock(); callers pass the constants or a loop counter below
// BUTTONS.
bool ActionMenu::locked(int index) const {
  return arBotts[index]->nowLock;
}

void ActionMenu::lock(int index, bool on) {
  arBotts[index]->toLock(on);
}

// The order matters: the shower reads the heal button's lock before the heal
// rule changes it, and a due meal opens feed even while the animal sleeps.
void ActionMenu::analizAboutLock() {
  auto& model = PomvaleModel::getInstance();
  const AnimalStateObject* r = model.currentRecord();
  if (!r) return;
  PomvaleEntryContract* main = model.main;
  const std::uint32_t clean = r->CLEAN_BAR_VOLUME();
  const std::uint32_t sleep = r->SLEEP_IN_PERCENT();
  const bool asleep = model.AMINAL_CURRENT_POZE == P::ANIMAL_POSE_SLEEP;

  // The shower opens only from the locked state, so its notice is asked for once per opening and
  // not on each pass.
  if (clean >= rules::SHOWER_BELOW_CLEAN) {
    lock(SHOWER, true);
  } else if (!asleep && locked(SHOWER) && locked(HEAL)) {
    lock(SHOWER, false);
    if (main) main->toCreateInfoPanWash();
  }

  // At zero, heal takes over from shower and play. Once clean is above zero and the animal is
  // awake, heal closes and play opens again.
  if (clean == 0) {
    if (locked(HEAL) && !asleep) {
      if (main) main->toCreateInfoPanSick();
      lock(HEAL, false);
    }
    lock(SHOWER, true);
    lock(PLAY, true);
  } else if (!asleep) {
    lock(HEAL, true);
    if (locked(PLAY)) {
      lock(PLAY, false);
      if (main) main->toCreateInfoPanPlay();
    }
  }

  // When sleep is low but heal is open, neither branch touches the lock, so a sleep button that
  // was already open stays open.
  if (sleep <= rules::SLEEP_AT_WAKEFULNESS) {
    if (locked(SLEEP) && locked(HEAL) && !asleep) {
      lock(SLEEP, false);
      if (main) main->toCreateInfoPanSleep();
    }
  } else {
    lock(SLEEP, true);
  }

  lock(FEED, true);
  if (asleep)
    for (int i = 0; i < BUTTONS; ++i) lock(i, true);

  // The hour and that meal's own entry must both match, so feed closes on the first pass after the
  // hour has gone by.
  const bool firstMealDue =
      model.oldHour == rules::FIRST_MEAL_HOUR && r->arEat[0] == AnimalStateObject::MEAL_DUE;
  const bool secondMealDue =
      model.oldHour == rules::SECOND_MEAL_HOUR && r->arEat[1] == AnimalStateObject::MEAL_DUE;
  if (firstMealDue || secondMealDue) lock(FEED, false);
}

void ActionMenu::toDelete() {
  for (auto& button : arBotts) button->toDelete();
}

nlohmann::json ActionMenu::inspectorView() const {
  nlohmann::json locks = nlohmann::json::object();
  nlohmann::json enabled = nlohmann::json::object();
  for (int i = 0; i < BUTTONS; ++i) {
    locks[kNames[i]] = arBotts[i]->nowLock;
    enabled[kNames[i]] = arBotts[i]->enabled();
  }
  return {{"locks", locks}, {"enabled", enabled}, {"currentBottNum", currentBottNum}};
}

}  // namespace game
