#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/store/store_backend.h"
#include "game/AloneAnimalSettObj.h"
#include "game/AnimalStateObject.h"
#include "game/GameTime.h"

namespace engine {
class LocalStore;
}

namespace game {

class ActionMenuContract;
class AloneAnimalArrayContract;
class GameBodyContract;
class GameTimer;
class PomvaleEntryContract;
class SensorsContract;
// Components of other screens; the model only holds them for whoever needs them.
class AloneAnimal;
class AloneAnimalFon;
class AnimalEyes;
class AnimalHead;
class ChooseAnimalScreen;
class FirstScreenMain;
class Games;
class InfoPan1;
class InfoPanAboutSomeAction;
class InfoPanQuestions;
class MapScreen;
class PomvaleSound;
class ScreenBase;
class ShopScreen;
class StarCrushes;
class VideoPlayerScreen;

// The one application model. Every component takes it through getInstance and
// finds the others through it: the entry object, the care scene and its parts,
// the clock, the sound manager, the screens. It also keeps what survives a
// closed game: the clock, the six animals' needs and the animals chosen, all in
// the local store "PomvaleNew11".
class PomvaleModel {
 public:
  // Only the model makes its token, so only getInstance builds a model.
  class Token {
    Token() = default;
    friend class PomvaleModel;
  };

  explicit PomvaleModel(Token);
  ~PomvaleModel();
  PomvaleModel(const PomvaleModel&) = delete;
  PomvaleModel& operator=(const PomvaleModel&) = delete;

  static PomvaleModel& getInstance();
  static bool hasInstance();
  // Drops the model, so that the next getInstance builds a fresh one: for tests
  // and for tearing the game down.
  static void destroyInstance();

  static constexpr const char* STORE_NAME = "PomvaleNew11";

  // Screen identifiers, reported to the entry object's screenReady.
  static constexpr const char* FIRST_SCREEN = "first_screen";
  static constexpr const char* VIDEO_SCREEN = "video_screen";
  static constexpr const char* CHOOSE_ANIMAL_SCREEN = "choose_animal_screen";
  static constexpr const char* MAP_SCREEN = "map_screen";
  static constexpr const char* ANIMAL_ACTION_SCREEN = "animal_action_screen";
  static constexpr const char* QUEES_ANSWERS = "quees_answers";
  static constexpr const char* SHOP_SCREEN = "shop_screen";
  static constexpr const char* SHOP_SCREEN_READY = "shop_screen_ready";

  // Window size in pixels, read once at start-up.
  std::uint32_t APP_WIDTH = 0;
  std::uint32_t APP_HEIGHT = 0;
  // The design canvas.
  static constexpr std::uint32_t ORIGINAL_WIDTH = 1600;
  static constexpr std::uint32_t ORIGINAL_HEIGHT = 901;
  bool WEB = true;  // the device build's entry sets it to false
  bool iOS = true;
  // The care scene while it is open.
  std::shared_ptr<GameBodyContract> gameBody;
  // 1 once the canvas is scaled; components multiply their sizes by it.
  double GAME_SCALE = std::numeric_limits<double>::quiet_NaN();
  std::string AMINAL_CURRENT_TYPE;
  // One of AloneAnimalPoses' pose constants.
  std::string AMINAL_CURRENT_POZE;
  std::shared_ptr<PomvaleSound> sound;
  bool gamePauseSost = false;
  // Music volume in percent: 0, silent, unless the music switch is on
  // (MusicChoice).
  std::uint32_t soundVol = 0;
  bool gameSimpleSound = true;
  // The entry object: it sets this when it starts and clears it when it goes.
  PomvaleEntryContract* main = nullptr;
  std::shared_ptr<Games> games;
  std::shared_ptr<ScreenBase> screenBase;
  std::shared_ptr<FirstScreenMain> firstScreen;
  std::shared_ptr<VideoPlayerScreen> videoScreen;
  std::shared_ptr<ChooseAnimalScreen> chooseAnimalScreen;
  std::shared_ptr<MapScreen> map;
  std::shared_ptr<InfoPanQuestions> answPan;
  std::shared_ptr<ShopScreen> shop;
  std::shared_ptr<AloneAnimal> aloneAnimal;
  // The care scene's parts. The model keeps them alive after the scene is left
  // for the map: the clock goes on updating the gauges, the roster and the menu
  // until the next care scene replaces them.
  std::shared_ptr<AloneAnimalArrayContract> arAnimals;
  std::shared_ptr<AloneAnimalFon> aloneAnimalFon;
  std::shared_ptr<AnimalEyes> animalEyes;
  std::shared_ptr<AnimalHead> animalHead;
  std::shared_ptr<ActionMenuContract> actionMenu;
  std::shared_ptr<InfoPan1> infoPan;
  std::shared_ptr<InfoPanAboutSomeAction> infoPanHungry;
  std::shared_ptr<SensorsContract> sensors;
  std::shared_ptr<GameTimer> gameTimer;
  // The hour for which the need schedule last ran.
  std::int32_t oldHour = 0;
  GameTime gameTime;
  std::uint32_t curentAnimalNow = 0;
  // The save, open from restoreOrCreateSavedState on.
  engine::LocalStore* so = nullptr;
  // By animal number. After the reset button the current animal's slot is
  // empty until the next start; see currentRecord.
  std::vector<std::unique_ptr<AnimalStateObject>> ArObjStates;
  // For each of the 18 shop products, the animal types it suits.
  std::vector<std::vector<std::string>> arAnimalsForFood;
  // Good and bad foods by animal number.
  std::vector<std::vector<std::string>> arAnimalsFood;
  std::vector<std::vector<std::string>> arAnimalsFoodBad;
  std::shared_ptr<StarCrushes> crush;
  // In the order of choice. It is the saved list: every flush through the
  // model saves it as it is.
  std::vector<AloneAnimalSettObj> arAnimalsWhichChoosen;

  // Start-up: opens the save and restores the clock, the six need records and
  // the chosen animals, writing what a first start lacks (not flushed: it goes
  // to disk with the first flush), then builds the food tables. A saved value
  // beyond anything the game writes is damage: that key (or the damaged part
  // of it) starts as on a first start, the rest of the save is kept, and the
  // cleaned save goes out with the first flush, as do keys the game does not
  // know, which are dropped.
  void restoreOrCreateSavedState();

  // Appends a newly chosen animal, saves the list and flushes; an animal
  // whose type is already chosen changes nothing.
  void addAnimalsWhichChoosen(const std::string& typeAnimal, std::uint32_t num);
  // Books the effect of the care action that just ended, puts the animal back
  // in its usual pose and lets the menu recompute its locks.
  void userWasSomeAction();
  // A new game day for the current animal: clock back to 06:00:00, meals not
  // due, day flags off, and the daily greeting.
  void resetForNewDay();
  // The clock's reset button: day 1, 06:00:00, no chosen animal and no need
  // records. Not flushed; the next start begins a new game.
  void tempToResetDatas();

  // The record of an animal number, or null (no such animal, or dropped by the
  // reset button).
  AnimalStateObject* record(std::uint32_t num) const;
  AnimalStateObject* currentRecord() const { return record(curentAnimalNow); }

  // Gauge changes made on behalf of the current animal's record, through the
  // care scene's gauge when there is one. The addition returns the value the
  // record is to keep: the gauge's, or without gauges the record's own value
  // moved within the gauge's limits (coins 0..1000, the rest 0..100).
  double toAddSensorVolume(std::size_t index, double delta, bool fall, double recordValue);
  void toChangeSensorVolume(std::size_t index, double value, bool fall);

  // Writes the clock under gameTimeInSeconds (no flush).
  void storeGameTime();
  // Saves every live record into its slot and the chosen list as they are,
  // then flushes. Once the reset button has wiped the saved records they stay
  // wiped until the next start.
  void flushStore();

  // The player's nickname, written without a flush.
  std::optional<std::string> nickName() const;
  void writeNickName(const std::string& nickName);
  // The best score of the play action's catching game, written without a flush.
  std::optional<double> gameMax() const;
  void writeGameMax(double score);

  // What dumps show of the model.
  nlohmann::json inspectorView() const;

 private:
  void restoreClock();
  void restoreRecords();
  void restoreChosenAnimals();
  void dropDamagedPlayerKeys();
  void buildFoodTables();
  void storeRecords();
  engine::Value storedChosenList() const;

  static std::unique_ptr<PomvaleModel> instance;
  // A save that lives only in memory, for a game started without stores.
  std::unique_ptr<engine::LocalStore> ownStore_;
  engine::Subscription inspection_;
};

}  // namespace game
