#include "game/veiw/mapsRancho/MapRancho.h"

#include <array>
#include <utility>

#include "engine/core/context.h"
#include "engine/display/text_field.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/ScreenKit.h"
#include "game/veiw/mapsRancho/MapScreen.h"

namespace game {

namespace {

struct Habitat {
  const char* type;
  const char* sign;
  int frame;
};

// The map figure frames follow the order in which the park was planned, not
// the animal numbers.
constexpr std::array<Habitat, AnimalTypes::ANIMALS_NUM> kHabitats = {{
    {AnimalTypes::TYPE_ANIMAL_IS_HIPPO, "Tapotame", 1},
    {AnimalTypes::TYPE_ANIMAL_IS_MADMA, "Madma", 2},
    {AnimalTypes::TYPE_ANIMAL_IS_DAMA, "Dama", 3},
    {AnimalTypes::TYPE_ANIMAL_IS_NARY, "Nary", 4},
    {AnimalTypes::TYPE_ANIMAL_IS_AFRIKA, "Africa", 5},
    {AnimalTypes::TYPE_ANIMAL_IS_ATLAS, "Atlas", 6},
}};

const Habitat* habitatOf(std::string_view type) {
  for (const auto& h : kHabitats)
    if (type == h.type) return &h;
  return nullptr;
}

// The pad that takes the pointer, in the habitat's coordinates.
constexpr double kPadX = -255, kPadY = -300, kPadWidth = 500, kPadHeight = 360;

void showFrame(engine::Clip& clip, int frame) {
  if (frame >= 1 && frame <= clip.totalFrames())
    clip.gotoAndStop(frame);
  else
    clip.stop();
}

// The pictures only show; the pad above them takes the pointer, so a figure
// hopping past a neighbour never steals its clicks.
void showOnly(engine::Node& n) {
  n.mouseEnabled = false;
  n.mouseChildren = false;
}

}  // namespace

std::string_view MapRancho::signFor(std::string_view typeOfEnimal) {
  const Habitat* h = habitatOf(typeOfEnimal);
  return h ? h->sign : "";
}

int MapRancho::frameFor(std::string_view typeOfEnimal) {
  const Habitat* h = habitatOf(typeOfEnimal);
  return h ? h->frame : 0;
}

MapRancho::MapRancho(MapScreen& prevObj, std::string typeOfEnimal, std::uint32_t num)
    : prevObj_(&prevObj), typeOfEnimal_(std::move(typeOfEnimal)), num_(num) {
  name = "rancho_" + typeOfEnimal_;
  const int frame = frameFor(typeOfEnimal_);

  // The scenery of each habitat has its own palette, frame for frame with its animal.
  back_ = createClip("animalRanchoBack");
  showFrame(*back_, frame);
  back_->y = BACK_Y;
  showOnly(*back_);
  addChild(back_);

  animal_ = createClip("animalHippoForMap");
  showFrame(*animal_, frame);
  showOnly(*animal_);
  addChild(animal_);

  front_ = createClip("animalRanchoFront");
  showFrame(*front_, frame);
  if (auto txt = front_->findAs<engine::TextField>("txt"))
    txt->setText(std::string(signFor(typeOfEnimal_)));
  showOnly(*front_);
  addChild(front_);

  bott_ = std::make_shared<engine::Shape>();
  bott_->name = "bott";
  bott_->graphics().beginFill(0x000000, 0);
  bott_->graphics().drawRect(kPadX, kPadY, kPadWidth, kPadHeight);
  bott_->graphics().endFill();
  bott_->buttonMode = true;
  addChild(bott_);

  subs_ += bott_->onPointer(engine::events::kPointerOver, [this](engine::PointerEvent&) {
    jump_ = true;
    startHop();
  });
  subs_ += bott_->onPointer(engine::events::kPointerOut,
                            [this](engine::PointerEvent&) { jump_ = false; });
  subs_ += bott_->onPointer(engine::events::kPointerDown, [this](engine::PointerEvent&) {
    if (auto& sound = PomvaleModel::getInstance().sound)
      sound->playSound(PomvaleSound::USER_WAS_CLICK);
    jump_ = true;
  });
  subs_ += bott_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
    jump_ = false;
    // The map may be torn down by this call: nothing of the habitat is used after it.
    prevObj_->animalWasChoice(typeOfEnimal_, num_);
  });
}

MapRancho::~MapRancho() {
  if (engine::Context::exists()) gameTweens().removeTweens(animal_);
}

void MapRancho::startHop() {
  if (nowJump_) return;  // the running hop goes on; it repeats while jump holds
  nowJump_ = true;
  rise();
}

void MapRancho::rise() {
  gameTweens().add(
      animal_, {{"y", HOP_TOP}},
      {.time = HOP_UP_TIME, .transition = engine::Ease::OutCirc, .onComplete = [this] { fall(); }});
}

void MapRancho::fall() {
  gameTweens().add(animal_, {{"y", 0}},
                   {.time = HOP_DOWN_TIME,
                    .transition = engine::Ease::InCirc,
                    .onComplete = [this] { landed(); }});
}

void MapRancho::landed() {
  if (jump_)
    rise();
  else
    nowJump_ = false;
}

void MapRancho::toDelete() {
  subs_.clear();
  gameTweens().removeTweens(animal_);
  jump_ = false;
  nowJump_ = false;
  bott_->mouseEnabled = false;
}

}  // namespace game
