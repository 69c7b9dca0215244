/*
 * Builds the care scene's parts, hands most of them to the model and puts them on screen in
 * drawing order. The background's fade decides when the rest goes on: its end leads to
 * fonCreateReay, which has the roster bring the animal and adds the menu. Leaving the scene merely
 * detaches the parts; the constructor of the next scene is what stops and drops them. For that
 * reason the methods look the parts up in the model and accept that one may be missing.
 */
#include "game/veiw/GameBody.h"

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/NodeSize.h"
#include "game/PomvaleModel.h"
#include "game/veiw/ActionMenu/ActionMenu.h"
#include "game/veiw/AloneAnimal.h"
#include "game/veiw/AloneAnimalArray.h"
#include "game/veiw/AloneAnimalFon.h"
#include "game/veiw/AnimalHead.h"
#include "game/veiw/crush/StarCrushes.h"
#include "game/veiw/icons/Icons.h"
#include "game/veiw/icons/Sensors.h"

namespace game {

GameBody::GameBody() {
  name = "gameBody";
  auto& model = PomvaleModel::getInstance();
  // Has to come before the new parts are stored, or they would replace the old ones in the model
  // without stopping them.
  retirePartsOfLastScene();

  fon = createClip("mainBlueFon");
  fon->name = "fon";
  fon->scaleX = scaleForWidth(*fon, PomvaleModel::ORIGINAL_WIDTH);
  fon->scaleY = scaleForHeight(*fon, PomvaleModel::ORIGINAL_HEIGHT);
  fon->mouseEnabled = false;
  addChild(fon);

  // Resets the pose, so one left in the model by the last scene does not carry over.
  model.AMINAL_CURRENT_TYPE = AloneAnimal::ANIMAL_HIPPO;
  model.AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_USIAL;
  auto roster = std::make_shared<AloneAnimalArray>();
  model.arAnimals = roster;
  model.aloneAnimalFon = std::make_shared<AloneAnimalFon>();
  model.aloneAnimalFon->toCreate();
  addChild(model.aloneAnimalFon);
  addChild(roster);

  fan_ = std::make_shared<Icons>();
  icons = fan_;
  fan_->x = PomvaleModel::ORIGINAL_WIDTH;
  fan_->y = 0;
  addChild(fan_);

  auto sensors = std::make_shared<Sensors>();
  model.sensors = sensors;
  addChild(sensors);
  model.crush = std::make_shared<StarCrushes>();
  addChild(model.crush);
  sensors->toCreate();

  // The menu exists from here on but is not on screen yet; fonCreateReay adds it.
  model.actionMenu = std::make_shared<ActionMenu>(MENU_BUTTON_SCALE);

  inspection_ = engine::Context::current().inspector().add("careScene", &GameBody::inspectorView);
}

GameBody::~GameBody() = default;

void GameBody::retirePartsOfLastScene() {
  auto& model = PomvaleModel::getInstance();
  if (auto old = std::dynamic_pointer_cast<AloneAnimalArray>(model.arAnimals)) old->toDelete();
  if (model.aloneAnimalFon) model.aloneAnimalFon->toDelete();
  if (auto old = std::dynamic_pointer_cast<Sensors>(model.sensors)) old->toDelete();
  if (model.crush) model.crush->toDelete();
  if (auto old = std::dynamic_pointer_cast<ActionMenu>(model.actionMenu)) old->toDelete();
  // Every part is stopped before the first pointer goes, so a part's teardown still finds the
  // others in the model.
  model.arAnimals.reset();
  model.aloneAnimalFon.reset();
  model.sensors.reset();
  model.crush.reset();
  model.actionMenu.reset();
}

// Null when the model holds no roster.
std::shared_ptr<AloneAnimalArray> GameBody::roster() const {
  return std::dynamic_pointer_cast<AloneAnimalArray>(PomvaleModel::getInstance().arAnimals);
}

void GameBody::fonCreateReay() {
  auto& model = PomvaleModel::getInstance();
  if (auto r = roster()) r->toCreateNewAnimalPoze();
  if (!model.actionMenu) model.actionMenu = std::make_shared<ActionMenu>(MENU_BUTTON_SCALE);
  if (auto menu = std::dynamic_pointer_cast<ActionMenu>(model.actionMenu)) {
    menu->y = PomvaleModel::ORIGINAL_HEIGHT;
    addChild(menu);
  }
}

void GameBody::toNewPoze() {
  if (auto r = roster()) r->toCreateNewAnimalPoze();
}

void GameBody::timeHasCome(const std::string& kind) {
  (void)kind;  // a due meal shows through the menu's feed button
}

void GameBody::toDelete() {
  inspection_.reset();
  // The parts stay with the model, and alive: out of this scene, the teardown
  // of what is left of it does not stop them.
  auto& model = PomvaleModel::getInstance();
  // These copies keep the parts alive while they are taken out of the scene.
  const std::shared_ptr<engine::Node> parts[] = {
      model.aloneAnimalFon, roster(), std::dynamic_pointer_cast<engine::Node>(model.sensors),
      model.crush, std::dynamic_pointer_cast<engine::Node>(model.actionMenu)};
  // The parent check skips a menu that was not added yet, and parts that a newer scene has put in
  // the model under its own parent.
  for (const auto& part : parts)
    if (part && part->parent() == this) removeChild(part.get());
  // The fan is not kept in the model, so it ends with this scene.
  if (fan_) fan_->toDelete();
}

// Static, so it reads the scene through the model. A missing part gives a null entry, an empty
// text, 0 or false, which keeps the top keys of the dump the same.
nlohmann::json GameBody::inspectorView() {
  const auto& model = PomvaleModel::getInstance();
  nlohmann::json figure;  // null while no figure stands
  auto roster = std::dynamic_pointer_cast<AloneAnimalArray>(model.arAnimals);
  if (auto f = roster ? roster->liveFigure() : nullptr) {
    figure = {{"num", f->num},
              {"poseType", f->poseType},
              {"clip", f->clipSymbol()},
              {"entering", f->entering()},
              {"leaving", f->reported()},
              {"visible", f->animalMc && f->animalMc->visible},
              {"tint", f->animalMc ? f->animalMc->colorTransform.redOffset : 0.0}};
    if (auto head = model.animalHead; head && head->clip())
      figure["headFrame"] = head->clip()->currentFrame();
  }
  auto sensors = std::dynamic_pointer_cast<Sensors>(model.sensors);
  auto menu = std::dynamic_pointer_cast<ActionMenu>(model.actionMenu);
  auto fan = model.gameBody ? std::dynamic_pointer_cast<GameBody>(model.gameBody)->fan_ : nullptr;
  return {{"animal", model.curentAnimalNow},
          {"sensors", sensors ? sensors->inspectorView() : nlohmann::json()},
          {"menu", menu ? menu->inspectorView() : nlohmann::json()},
          {"menuShown", menu && menu->parent() != nullptr},
          {"fan", fan ? fan->inspectorView() : nlohmann::json()},
          {"stars", model.crush ? model.crush->flying() : 0},
          {"pose", model.AMINAL_CURRENT_POZE},
          {"background", model.aloneAnimalFon ? model.aloneAnimalFon->picture() : ""},
          {"backgroundAppeared", model.aloneAnimalFon && model.aloneAnimalFon->appeared()},
          {"pairs", roster ? roster->arAnimals.size() : 0},
          {"figure", figure}};
}

}  // namespace game
