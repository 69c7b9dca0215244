/*
 * Plays the usual pose and holds the steps the other poses share. toCreate places a white clip and
 * counts frame ticks in entranceStep; on the last flicker tick the colours fade in and the end of
 * that fade plays the call. Leaving takes two stages: toDeleteViz waits a frame and readyForDelete
 * reports to the roster, which then calls toDelete. Cleanliness is read from the model's current
 * record each time and not kept in the figure.
 */
#include "game/veiw/AloneAnimal.h"

#include <algorithm>

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/veiw/AloneAnimalArray.h"
#include "game/veiw/AnimalEyes.h"
#include "game/veiw/AnimalHead.h"

namespace game {

namespace {
constexpr const char* kDirtSpots[] = {"body.ins.d1", "body.ins.d2", "body.ins.d3", "body.ins.d4"};
}  // namespace

AloneAnimal::AloneAnimal(std::uint32_t num) : num(num) {
  name = "aloneAnimal";
}

AloneAnimal::~AloneAnimal() = default;

// With no record the animal counts as clean, which means no tint and invisible dirt spots.
double AloneAnimal::currentClean() {
  const AnimalStateObject* r = PomvaleModel::getInstance().currentRecord();
  return r ? r->CLEAN_BAR_VOLUME() : 100;
}

void AloneAnimal::placeClip(const std::string& symbol, double restingRise) {
  const auto& model = PomvaleModel::getInstance();
  clipSymbol_ = symbol;
  animalMc = createClip(symbol);
  animalMc->name = "animalMc";
  // A rise of 180 at a game scale of 0.5 puts the clip 90 above the bottom edge.
  yPosition = PomvaleModel::ORIGINAL_HEIGHT - restingRise * model.GAME_SCALE;
  animalMc->y = yPosition;
  addChild(animalMc);
  animalMc->scaleX = animalMc->scaleY = model.GAME_SCALE;
  animalMc->x = PomvaleModel::ORIGINAL_WIDTH / 2.0;
}

// A clean value of 30 gives the spots an alpha of 0.7. Spots the clip does not have are skipped.
void AloneAnimal::setDirtSpots(double clean) {
  if (!animalMc) return;
  for (const char* path : kDirtSpots)
    if (auto spot = animalMc->find(path)) spot->alpha = (100 - clean) / 100;
}

// Needs the clip, so placeClip has to come first. The model shares ownership of both objects until
// toDelete takes them back.
void AloneAnimal::createEyesAndHead() {
  auto& model = PomvaleModel::getInstance();
  auto at = [this](const char* path) { return animalMc->find(path); };
  eyes_ = std::make_shared<AnimalEyes>(at("head.leftEye"), at("head.rightEye"),
                                       at("head.rightCloseUp"), at("head.leftCloseUp"));
  head_ = std::make_shared<AnimalHead>(animalMc->findAs<engine::Clip>("head"));
  model.animalEyes = eyes_;
  model.animalHead = head_;
}

void AloneAnimal::toCreate() {
  auto& model = PomvaleModel::getInstance();
  poseType = model.AMINAL_CURRENT_POZE;
  const std::size_t index = std::min<std::size_t>(model.curentAnimalNow, USUAL_CLIPS.size() - 1);
  placeClip(USUAL_CLIPS[index], RESTING_RISE[index]);
  setDirtSpots(100);  // clean until the silhouette has flickered in
  colAnimal = std::make_unique<KavColorTransform>(animalMc);
  colAnimal->cAllWhite();
  createEyesAndHead();
  entranceCounter_ = 0;
  entrance_ = engine::Context::current().clock().onFrame([this] { entranceStep(); });
}

void AloneAnimal::entranceStep() {
  // The clip is hidden on ticks 0 to 2, shown on 3, hidden on 4 to 9, shown on 10, and so on. The
  // subscription ends on tick 17 with the clip visible, so it stays that way.
  animalMc->visible = std::find(FLICKER_TICKS.begin(), FLICKER_TICKS.end(), entranceCounter_) !=
                      FLICKER_TICKS.end();
  if (entranceCounter_ == FLICKER_TICKS.back()) {
    entrance_.reset();
    const double clean = currentClean(), offset = cleanOffset(clean);
    colAnimal->cSetDynamic({offset, offset, offset, 5, 9, 11}, [this] { animalToVizReady(); });
    setDirtSpots(clean);
  }
  ++entranceCounter_;
}

void AloneAnimal::animalToVizReady() {
  if (auto& sound = PomvaleModel::getInstance().sound)
    sound->playSound(PomvaleSound::ANIMAL_HYPPO_SOUND);
}

void AloneAnimal::toDeleteViz() {
  // Repeated calls during an exit change nothing. Waiting a frame lets the roster finish
  // toCreateNewAnimalPoze first; an immediate report would swap the pair before the old action
  // layer had been told to leave.
  if (exit_.active() || reported_) return;
  exit_ = engine::Context::current().clock().onFrame([this] {
    exit_.reset();
    readyForDelete();
  });
}

void AloneAnimal::readyForDelete() {
  if (reported_) return;
  // Set before the roster is called, so a second report from within that call is ignored.
  reported_ = true;
  const auto self = shared_from_this();  // the roster deletes this figure while we report
  if (auto roster = roster_.lock()) roster->animalReadyForDelete(num);
}

void AloneAnimal::toChangeCleanForBody(std::uint32_t clean) {
  (void)clean;  // the record is what the figure shows; the clock has just written it
  const double c = currentClean(), offset = cleanOffset(c);
  if (colAnimal) colAnimal->cSetDynamic({offset, offset, offset, 3, 4, 5});
  setDirtSpots(c);
}

void AloneAnimal::toDelete() {
  // The pose's own clean-up runs first because it may still need animalMc, which is released at
  // the end.
  prepareForDelete();
  entrance_.reset();
  exit_.reset();
  if (colAnimal) colAnimal->to_delete();
  auto& model = PomvaleModel::getInstance();
  if (eyes_) eyes_->toDelete();
  if (head_) head_->toDelete();
  // The model is cleared only if it still holds this figure's objects; those of another figure are
  // left alone.
  if (model.animalEyes == eyes_) model.animalEyes.reset();
  if (model.animalHead == head_) model.animalHead.reset();
  eyes_.reset();
  head_.reset();
  if (animalMc) removeChild(animalMc.get());
  animalMc.reset();
  colAnimal.reset();
}

}  // namespace game
