/*
 * Lays out the catalogue in the constructor and keeps at most one pop-up over it. An icon's click
 * comes back through iconWasClick, which builds a veil, a row of animals from the model's list for
 * that product, and an invisible sheet that waits for the closing press. These nodes, the press
 * subscription and the product number are set together and dropped together by toClearPoPup, so a
 * null podlPopUp_ means that no pop-up is open. The close button only reports to main; taking the
 * screen down is left to toDelete.
 */
#include "game/veiw/Screens/ShopScreen.h"

#include "engine/core/context.h"
#include "game/AnimalTypes.h"
#include "game/GameAssets.h"
#include "game/NumberRules.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"

namespace game {

namespace {

struct PopUpFrame {
  const char* typeAnimal;
  int frame;
};

constexpr PopUpFrame kPopUpFrames[] = {
    {AnimalTypes::TYPE_ANIMAL_IS_ATLAS, 1},  {AnimalTypes::TYPE_ANIMAL_IS_MADMA, 2},
    {AnimalTypes::TYPE_ANIMAL_IS_AFRIKA, 3}, {AnimalTypes::TYPE_ANIMAL_IS_HIPPO, 4},
    {AnimalTypes::TYPE_ANIMAL_IS_NARY, 5},   {AnimalTypes::TYPE_ANIMAL_IS_DAMA, 6},
};

}  // namespace

// A type outside the table gives no frame, and iconWasClick then leaves the new clip on the frame
// it was created with.
std::optional<int> ShopScreen::popUpFrameOf(const std::string& typeAnimal) {
  for (const auto& entry : kPopUpFrames)
    if (typeAnimal == entry.typeAnimal) return entry.frame;
  return std::nullopt;
}

ShopScreen::ShopScreen() {
  name = "shop";
  pic_ = std::make_shared<engine::Bitmap>(createBitmapData("SHOPpomvaleTemp"), true);
  pic_->name = "pic";
  addChild(pic_);

  bott_ = createClip("helpBottCloseNew");
  bott_->name = "bott";
  bott_->x = CLOSE_X;
  bott_->y = CLOSE_Y;
  bott_->gotoAndStop(1);
  addChild(bott_);
  close_ = std::make_unique<InfoPanBott>(bott_, [] {
    if (auto* main = PomvaleModel::getInstance().main)
      main->screenReady(PomvaleModel::SHOP_SCREEN_READY);
  });
  close_->toEnabled(true);

  for (std::uint32_t k = 0; k < PRODUCTS_NUM; ++k) {
    auto icon = std::make_shared<ShopScreenAloneIco>(*this, k);
    icon->x = COLUMNS_X[k % PER_ROW];
    // The division is a whole one and gives the row: product 17 falls in row 4, column 1, so at x
    // = 500, y = 200 + 4 x 130 = 720. The last row holds two products.
    icon->y = FIRST_ROW_Y + ROW_STEP * static_cast<double>(k / PER_ROW);
    icon->scaleX = icon->scaleY = ICON_SCALE;
    arIcons_.push_back(icon);
    addChild(icon);
  }
  inspection_ =
      engine::Context::current().inspector().add("shop", [this] { return inspectorView(); });
}

std::shared_ptr<engine::Shape> ShopScreen::canvasRect(const char* rectName, double alpha) const {
  auto rect = std::make_shared<engine::Shape>();
  rect->name = rectName;
  rect->graphics().beginFill(0x000000, alpha);
  rect->graphics().drawRect(0, 0, PomvaleModel::ORIGINAL_WIDTH, PomvaleModel::ORIGINAL_HEIGHT);
  return rect;
}

void ShopScreen::iconWasClick(std::uint32_t num) {
  // The old pop-up goes first, even if the new number has no animal list and nothing replaces it.
  toClearPoPup();
  const auto& forFood = PomvaleModel::getInstance().arAnimalsForFood;
  if (num >= forFood.size()) return;
  podlPopUp_ = canvasRect("podlPopUp", VEIL_ALPHA);
  animalsCont_ = std::make_shared<engine::Node>();
  animalsCont_->name = "animalsCont";
  double place = 0;
  for (const auto& typeAnimal : forFood[num]) {
    auto animal = createClip("shopAnimalsPopUpMc");
    if (const auto frame = popUpFrameOf(typeAnimal)) animal->gotoAndStop(*frame);
    animal->name = typeAnimal;
    // The places count from 0, so three animals stand at x = 0, 160 and 320.
    animal->x = ANIMAL_STEP * place++;
    animalsCont_->addChild(animal);
  }
  // The row is measured in its own coordinates once all animals are in, since its width decides
  // where it must start to be centred.
  const engine::Rect row = animalsCont_->bounds(animalsCont_.get());
  animalsCont_->x = roundHalfUp((PomvaleModel::ORIGINAL_WIDTH - row.width) / 2);
  animalsCont_->y = roundHalfUp((PomvaleModel::ORIGINAL_HEIGHT - row.height) / 2);
  // A fill of alpha 0 is unseen but still gives the sheet an area to press. It is added last,
  // above the animals, the icons and the close button, so a press anywhere reaches it first.
  bigBottPopUp_ = canvasRect("bigBottPopUp", 0);
  catcher_ = bigBottPopUp_->onPointer(engine::events::kPointerDown,
                                      [this](engine::PointerEvent&) { toClearPoPup(); });
  addChild(podlPopUp_);
  addChild(animalsCont_);
  addChild(bigBottPopUp_);
  popUpProduct_ = num;
}

void ShopScreen::toClearPoPup() {
  if (!podlPopUp_) return;
  catcher_.reset();
  removeChild(podlPopUp_.get());
  removeChild(animalsCont_.get());
  removeChild(bigBottPopUp_.get());
  animalsCont_->removeChildren();
  podlPopUp_.reset();
  animalsCont_.reset();
  bigBottPopUp_.reset();
  popUpProduct_.reset();
}

nlohmann::json ShopScreen::inspectorView() const {
  int shown = 0;
  // An icon takes clicks only after its random delay, so this count climbs from 0 to 18 just after
  // opening.
  for (const auto& icon : arIcons_) shown += icon->takesClicks() ? 1 : 0;
  nlohmann::json animals = nlohmann::json::array();
  if (animalsCont_)
    for (std::size_t i = 0; i < animalsCont_->numChildren(); ++i)
      animals.push_back(animalsCont_->childAt(i)->name);
  return {{"iconsShown", shown},
          {"popUp", popUpProduct_ ? nlohmann::json(*popUpProduct_) : nlohmann::json()},
          {"popUpAnimals", animals}};
}

void ShopScreen::toDelete() {
  toClearPoPup();
  inspection_.reset();
  // Icons may still be waiting to appear; each must stop its timer before the list lets go of it.
  for (auto& icon : arIcons_) icon->toDelete();
  arIcons_.clear();
  close_.reset();
  removeChildren();
  if (pic_ && pic_->buffer()) pic_->buffer()->dispose();
}

}  // namespace game
