#include "game/PomvaleModel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/context.h"
#include "engine/store/local_store.h"
#include "engine/store/memory_backend.h"
#include "game/ActionMenuContract.h"
#include "game/AnimalTypes.h"
#include "game/GameBodyContract.h"
#include "game/NumberRules.h"
#include "game/PomvaleEntryContract.h"
#include "game/SavedValues.h"
#include "game/SensorsContract.h"
#include "game/veiw/AloneAnimalPoses.h"
#include "game/veiw/Screens/NickName.h"
#include "game/veiw/animalAction/FoodIds.h"

namespace game {

namespace {

constexpr const char* kGameTimeKey = "gameTimeInSeconds";
constexpr const char* kRecordsKey = "ArObjStates";
constexpr const char* kChosenKey = "arAnimalsWhichChoosen";
constexpr const char* kNickNameKey = "nickName";
constexpr const char* kGameMaxKey = "gameMax";

// A missing key, or one saved as null, is a first start for that key.
bool isMissing(const engine::Value* value) {
  return value == nullptr || value->is_null();
}

// Sets a key only when its value changes, so that a flush writes only what the
// player really changed.
void setIfChanged(engine::LocalStore& store, const std::string& key, engine::Value value) {
  const engine::Value* old = store.get(key);
  if (old == nullptr || *old != value) store.set(key, std::move(value));
}

}  // namespace

std::unique_ptr<PomvaleModel> PomvaleModel::instance;

PomvaleModel::PomvaleModel(Token) {}

PomvaleModel::~PomvaleModel() = default;

PomvaleModel& PomvaleModel::getInstance() {
  if (!instance) instance = std::make_unique<PomvaleModel>(Token{});
  return *instance;
}

bool PomvaleModel::hasInstance() {
  return instance != nullptr;
}

void PomvaleModel::destroyInstance() {
  // Moved out first: whatever the model's parts do as they go still finds no
  // half-destroyed model behind getInstance.
  auto dying = std::move(instance);
  dying.reset();
}

// --- start-up ---

void PomvaleModel::restoreOrCreateSavedState() {
  auto& context = engine::Context::current();
  if (engine::StoreRegistry* stores = context.stores()) {
    so = &stores->open(STORE_NAME);
  } else {
    // Without a place to save, the game still plays; it just forgets on close.
    ownStore_ = std::make_unique<engine::LocalStore>(
        STORE_NAME,
        engine::memoryBackendFactory(std::make_shared<engine::MemoryStorage>())(STORE_NAME));
    so = ownStore_.get();
  }
  keepOnlyKnownKeys(*so, {kGameTimeKey, kRecordsKey, kChosenKey, kNickNameKey, kGameMaxKey});
  restoreClock();
  restoreRecords();
  restoreChosenAnimals();
  dropDamagedPlayerKeys();
  buildFoodTables();

  // Cancelled before the new one is added: the old handle would remove the
  // provider of the same name.
  inspection_.reset();
  inspection_ = context.inspector().add("model", [this] { return inspectorView(); });
}

void PomvaleModel::restoreClock() {
  // The clock is saved as an unsigned 32-bit count: any other number is damage.
  const auto saved = savedNumberWithin(so->get(kGameTimeKey), 0, UINT32_MAX);
  if (!saved) {
    gameTime.setTime(1, 6, 0, 0);
    storeGameTime();
  } else {
    gameTime.setTimeFromSeconds(toUint32(*saved));
  }
}

void PomvaleModel::restoreRecords() {
  ArObjStates.clear();
  const engine::Value* saved = so->get(kRecordsKey);
  if (isMissing(saved) || !saved->is_array()) {
    for (std::uint32_t i = 0; i < AnimalTypes::ANIMALS_NUM; ++i) {
      ArObjStates.push_back(std::make_unique<AnimalStateObject>(*this, i));
      ArObjStates.back()->toInit();
    }
  } else {
    // One record per saved entry, in saved order. An entry that is no record
    // (a damaged save) gives that animal a new game's values rather than none;
    // entries past the sixth are no animal's and are left out.
    const engine::Value& entries = *saved;
    for (std::uint32_t i = 0; i < AnimalTypes::ANIMALS_NUM; ++i) {
      const bool usable = i < entries.size() && entries[i].is_object();
      if (usable) {
        ArObjStates.push_back(std::make_unique<AnimalStateObject>(*this, i, &entries[i]));
      } else {
        ArObjStates.push_back(std::make_unique<AnimalStateObject>(*this, i));
        ArObjStates.back()->toInit();
      }
    }
  }
  engine::Value list = engine::Value::array();
  for (const auto& record : ArObjStates) list.push_back(record->toStored());
  setIfChanged(*so, kRecordsKey, std::move(list));
}

void PomvaleModel::restoreChosenAnimals() {
  arAnimalsWhichChoosen.clear();
  const engine::Value* saved = so->get(kChosenKey);
  if (!isMissing(saved) && saved->is_array()) {
    for (const auto& entry : *saved) {
      // Every animal found: whatever follows can only repeat one.
      if (arAnimalsWhichChoosen.size() == AnimalTypes::ANIMALS_NUM) break;
      auto chosen = AloneAnimalSettObj::fromStored(entry);
      if (!chosen) continue;
      const bool known = std::any_of(
          arAnimalsWhichChoosen.begin(), arAnimalsWhichChoosen.end(),
          [&](const AloneAnimalSettObj& c) { return c.typeAnimal == chosen->typeAnimal; });
      if (!known) arAnimalsWhichChoosen.push_back(std::move(*chosen));
    }
  }
  // A first start saves the empty list; a damaged one is saved cleaned up.
  setIfChanged(*so, kChosenKey, storedChosenList());
}

void PomvaleModel::dropDamagedPlayerKeys() {
  // A nickname as long as the name panel takes at most; a best score as the
  // catching game counts it. Anything else is asked for or earned again.
  dropDamagedKey(*so, kNickNameKey, [](const engine::Value* saved) {
    return isSavedTextWithin(saved, NickName::MAX_CHARS);
  });
  dropDamagedKey(*so, kGameMaxKey, [](const engine::Value* saved) {
    return savedNumberWithin(saved, 0, INT32_MAX).has_value();
  });
}

void PomvaleModel::buildFoodTables() {
  using F = FoodIds;
  using T = AnimalTypes;
  const std::vector<std::string> produce = {
      F::FOOD_RAISINS, F::FOOD_POMME,  F::FOOD_POIRE,  F::FOOD_PECHE,        F::FOOD_MELON,
      F::FOOD_FRAISE,  F::FOOD_CIRISE, F::FOOD_BANANE, F::FOOD_POMMEDETERRE, F::FOOD_CONCOMBRE};
  auto list = [&](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };

  arAnimalsFood = {
      {F::FOOD_CARROTTE, F::FOOD_GRAINES, F::FOOD_HERBE},
      {F::FOOD_GRAINES},
      list({produce, {F::FOOD_CARROTTE}}),
      list({{F::FOOD_GRAINES}, produce, {F::FOOD_CARROTTE}}),
      {F::FOOD_GRAINES},
      {F::FOOD_POULET, F::FOOD_STEACK},
  };
  arAnimalsFoodBad = {
      list({{F::FOOD_POULET, F::FOOD_STEACK}, produce}),
      list({{F::FOOD_POULET, F::FOOD_STEACK, F::FOOD_HERBE}, produce, {F::FOOD_CARROTTE}}),
      {F::FOOD_POULET, F::FOOD_STEACK, F::FOOD_HERBE, F::FOOD_GRAINES},
      {F::FOOD_POULET, F::FOOD_STEACK, F::FOOD_HERBE},
      list({{F::FOOD_POULET, F::FOOD_STEACK, F::FOOD_HERBE}, produce, {F::FOOD_CARROTTE}}),
      list({{F::FOOD_HERBE, F::FOOD_GRAINES}, produce, {F::FOOD_CARROTTE}}),
  };

  const std::vector<std::string> leafEaters = {T::TYPE_ANIMAL_IS_AFRIKA, T::TYPE_ANIMAL_IS_NARY};
  const std::vector<std::string> lion = {T::TYPE_ANIMAL_IS_ATLAS};
  const std::vector<std::string> everyone = {T::TYPE_ANIMAL_IS_AFRIKA, T::TYPE_ANIMAL_IS_ATLAS,
                                             T::TYPE_ANIMAL_IS_DAMA,   T::TYPE_ANIMAL_IS_HIPPO,
                                             T::TYPE_ANIMAL_IS_MADMA,  T::TYPE_ANIMAL_IS_NARY};
  arAnimalsForFood = {
      leafEaters,
      lion,
      lion,
      {T::TYPE_ANIMAL_IS_AFRIKA, T::TYPE_ANIMAL_IS_HIPPO, T::TYPE_ANIMAL_IS_NARY},
      {T::TYPE_ANIMAL_IS_AFRIKA, T::TYPE_ANIMAL_IS_DAMA, T::TYPE_ANIMAL_IS_HIPPO,
       T::TYPE_ANIMAL_IS_MADMA},
      {T::TYPE_ANIMAL_IS_HIPPO},
      leafEaters,
      leafEaters,
      leafEaters,
      everyone,
      everyone,
      everyone,
      leafEaters,
      leafEaters,
      leafEaters,
      leafEaters,
      leafEaters,
      leafEaters,
  };
}

// --- operations ---

void PomvaleModel::addAnimalsWhichChoosen(const std::string& typeAnimal, std::uint32_t num) {
  const bool known =
      std::any_of(arAnimalsWhichChoosen.begin(), arAnimalsWhichChoosen.end(),
                  [&](const AloneAnimalSettObj& c) { return c.typeAnimal == typeAnimal; });
  if (known) return;
  arAnimalsWhichChoosen.push_back({typeAnimal, num});
  if (so) so->set(kChosenKey, storedChosenList());
  flushStore();
}

void PomvaleModel::userWasSomeAction() {
  using P = AloneAnimalPoses;
  const std::string pose = AMINAL_CURRENT_POZE;
  AnimalStateObject* r = currentRecord();

  if (pose == P::ANIMAL_POSE_EAT && r) {
    r->arEat[r->arEat[0] != AnimalStateObject::MEAL_EATEN ? 0 : 1] = AnimalStateObject::MEAL_EATEN;
    const double energy =
        toAddSensorVolume(SensorsContract::SENSOR_ENERGY, 50, false, r->ENERGY_BAR_VOLUME());
    const double stars =
        toAddSensorVolume(SensorsContract::SENSOR_STARS, 4, false, r->EXPERIENCE_BAR_VOLUME());
    r->ENERGY_BAR_VOLUME(toUint32(energy));
    r->EXPERIENCE_BAR_VOLUME(toUint32(stars));
  } else if (pose == P::ANIMAL_POSE_SNOWER && r) {
    r->CLEAN_BAR_VOLUME(100);
    toChangeSensorVolume(SensorsContract::SENSOR_CLEAN, 100, false);
  } else if (pose == P::ANIMAL_POSE_PLAY && r) {
    const std::uint32_t clean = r->CLEAN_BAR_VOLUME();
    const std::uint32_t c = clean > 25 ? clean - 25 : 0;
    r->CLEAN_BAR_VOLUME(c);
    toChangeSensorVolume(SensorsContract::SENSOR_CLEAN, c, true);
  }

  const bool endsAnAction = pose == P::ANIMAL_POSE_EAT || pose == P::ANIMAL_POSE_SNOWER ||
                            pose == P::ANIMAL_POSE_PLAY || pose == P::ANIMAL_POSE_SLEEP ||
                            pose == P::ANIMAL_POSE_SICK;
  if (endsAnAction) {
    AMINAL_CURRENT_POZE = P::ANIMAL_POSE_USIAL;
    // Over the map there is no scene; the next scene starts in the usual pose.
    if (auto scene = gameBody) scene->toNewPoze();
  }
  if (auto menu = actionMenu) {
    menu->toReset();
    menu->analizAboutLock();
  }
}

void PomvaleModel::resetForNewDay() {
  gameTime.setTime(gameTime.days, 6, 0, 0);
  storeGameTime();
  if (AnimalStateObject* r = currentRecord()) {
    r->arEat = {AnimalStateObject::MEAL_NOT_DUE, AnimalStateObject::MEAL_NOT_DUE};
    r->WAS_CLEAR_IN_THIS_DAY(false);
    r->WAS_PLAY_IN_THIS_DAY(false);
    r->infoPan1WasViz(false);
    r->toStore();
  }
  if (main) main->toCreateInfoPanDay();
}

void PomvaleModel::tempToResetDatas() {
  gameTime.setTime(1, 6, 0, 0);
  oldHour = 6;
  storeGameTime();
  if (curentAnimalNow < ArObjStates.size()) ArObjStates[curentAnimalNow].reset();
  arAnimalsWhichChoosen.clear();
  if (so) {
    so->set(kChosenKey, engine::Value::array());
    so->set(kRecordsKey, nullptr);
  }
}

// --- records and the save ---

AnimalStateObject* PomvaleModel::record(std::uint32_t num) const {
  return num < ArObjStates.size() ? ArObjStates[num].get() : nullptr;
}

double PomvaleModel::toAddSensorVolume(std::size_t index, double delta, bool fall,
                                       double recordValue) {
  if (auto column = sensors) {
    SensorContract& sensor = column->sensorAt(index);
    sensor.toAddVolume(delta, fall);
    return sensor.getVolume();
  }
  const double max = index == SensorsContract::SENSOR_COINS ? 1000 : 100;
  return std::clamp(recordValue + delta, 0.0, max);
}

void PomvaleModel::toChangeSensorVolume(std::size_t index, double value, bool fall) {
  if (auto column = sensors) column->sensorAt(index).toChangeVolume(value, fall);
}

void PomvaleModel::storeGameTime() {
  if (so) so->set(kGameTimeKey, gameTime.getTimeInSeconds());
}

void PomvaleModel::storeRecords() {
  const engine::Value* saved = so->get(kRecordsKey);
  // Wiped by the reset button: the next start makes six new records.
  if (isMissing(saved) || !saved->is_array()) return;
  engine::Value list = engine::Value::array();
  for (const auto& r : ArObjStates) list.push_back(r ? r->toStored() : engine::Value());
  setIfChanged(*so, kRecordsKey, std::move(list));
}

void PomvaleModel::flushStore() {
  if (!so) return;
  // Every record is saved whole, its two public lists included, and the chosen
  // list as it is: whatever changed them goes out with this flush.
  storeRecords();
  setIfChanged(*so, kChosenKey, storedChosenList());
  so->flush();
}

engine::Value PomvaleModel::storedChosenList() const {
  engine::Value list = engine::Value::array();
  for (const auto& chosen : arAnimalsWhichChoosen) list.push_back(chosen.toStored());
  return list;
}

std::optional<std::string> PomvaleModel::nickName() const {
  const engine::Value* saved = so ? so->get(kNickNameKey) : nullptr;
  if (!saved || !saved->is_string()) return std::nullopt;
  return saved->get<std::string>();
}

void PomvaleModel::writeNickName(const std::string& name) {
  if (so) so->set(kNickNameKey, name);
}

std::optional<double> PomvaleModel::gameMax() const {
  const engine::Value* saved = so ? so->get(kGameMaxKey) : nullptr;
  if (!saved || !saved->is_number()) return std::nullopt;
  return saved->get<double>();
}

void PomvaleModel::writeGameMax(double score) {
  if (so) so->set(kGameMaxKey, score);
}

nlohmann::json PomvaleModel::inspectorView() const {
  nlohmann::json chosen = nlohmann::json::array();
  for (const auto& c : arAnimalsWhichChoosen) chosen.push_back(c.toStored());
  nlohmann::json records = nlohmann::json::array();
  for (const auto& r : ArObjStates) records.push_back(r ? r->toStored() : nlohmann::json());
  return {
      {"curentAnimalNow", curentAnimalNow},
      {"AMINAL_CURRENT_POZE", AMINAL_CURRENT_POZE},
      {"gameTime",
       {{"days", gameTime.days},
        {"hours", gameTime.hours},
        {"minutes", gameTime.minutes},
        {"seconds", gameTime.seconds},
        {"inSeconds", gameTime.getTimeInSeconds()}}},
      {"oldHour", oldHour},
      {"arAnimalsWhichChoosen", chosen},
      {"ArObjStates", records},
  };
}

}  // namespace game
