/*
 * Builds the map screen in two stages. The constructor only starts the background fade; when that
 * tween ends, backgroundIn() adds the park picture, the shop icon, the music switch and the
 * habitats, so until then those members are null. A click on a habitat or on the shop icon ends in
 * a screenReady() call on the model's main object, which decides what follows. toDelete() may come
 * at either stage: it cuts the tween and the subscriptions first and releases the pictures last.
 */
#include "game/veiw/mapsRancho/MapScreen.h"

#include "engine/assets/asset_library.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/MusicSwitch.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/ScreenKit.h"

namespace game {

namespace {

// Offsets, then steps: the icon's feedback always moves at these speeds.
std::array<double, 6> shopTint(double offset) {
  // Only the first three values follow the offset: shopTint(20) gives {20, 20, 20, 5, 6, 9}.
  return {offset, offset, offset, 5, 6, 9};
}

}  // namespace

MapScreen::MapScreen() {
  name = "map";
  mapFonBitm_ = std::make_shared<engine::Bitmap>(createBitmapData("mapFonBitmap"), true);
  mapFonBitm_->name = "mapFonBitm";
  mapFonBitm_->alpha = 0;
  addChild(mapFonBitm_);
  // The callback holds a bare this, so both toDelete() and the destructor remove the tween before
  // the screen goes.
  gameTweens().add(mapFonBitm_, {{"alpha", 1}},
                   {.time = FADE_IN_TIME, .onComplete = [this] { backgroundIn(); }});
}

MapScreen::~MapScreen() {
  if (engine::Context::exists()) gameTweens().removeTweens(mapFonBitm_);
}

void MapScreen::backgroundIn() {
  // The order of these calls is the stacking order: the habitats come last and lie above the park
  // and the icon.
  drawPark();
  addShopIcon();
  musicSwitch_ = std::make_shared<MusicSwitch>();
  addChild(musicSwitch_);
  addRanchos();
}

void MapScreen::drawPark() {
  const auto& chosen = PomvaleModel::getInstance().arAnimalsWhichChoosen;
  mapFon_ = createClip("mapFonMC");
  // The park has a picture for one to six animals; a list that is somehow
  // empty or longer still gets the nearest one.
  const int frames = std::max(1, mapFon_->totalFrames());
  // The size is capped before the cast so it fits an int. With six frames, no animals give frame 1
  // and eight give frame 6.
  const int n = std::clamp(static_cast<int>(std::min<std::size_t>(chosen.size(), 1000)), 1, frames);
  mapFon_->gotoAndStop(n);
  // The buffer reaches down to the picture's lower edge at half scale, rounded up so no row is
  // cut: an edge at 901 gives 451 rows.
  const double height = std::ceil(mapFon_->bounds(mapFon_.get()).bottom() * PARK_DRAW_SCALE);
  mapBData_ = std::make_shared<engine::PixelBuffer>(
      PARK_BUFFER_WIDTH, std::max(1, static_cast<int>(height)), true, 0x00000000);
  paintPark();

  mapB_ = std::make_shared<engine::Bitmap>(mapBData_, true);
  mapB_->name = "mapB";
  mapB_->scaleX = mapB_->scaleY = 1 / PARK_DRAW_SCALE;
  mapB_->mouseEnabled = false;
  addChild(mapB_);
}

void MapScreen::paintPark() {
  // A repaint uses the same buffer, so without clearing it half-transparent edges would be drawn
  // over themselves and grow darker.
  mapBData_->fillRect(mapBData_->rect(), 0x00000000);
  mapBData_->draw(*mapFon_, engine::Matrix::scaling(PARK_DRAW_SCALE, PARK_DRAW_SCALE));
  auto* assets = engine::Context::current().assets();
  // The clip is kept while art is pending because the next painting draws from it; once nothing is
  // pending, the clip and the subscription are dropped.
  if (!assets || assets->pendingRasters() == 0) {
    parkRedraw_.reset();
    mapFon_.reset();
    return;
  }
  // Drawn again once the last of the art it asked for has come in.
  if (!parkRedraw_.active())
    parkRedraw_ = assets->onArtArrived([this] {
      if (auto* a = engine::Context::current().assets(); !a || a->pendingRasters() == 0)
        paintPark();
    });
}

void MapScreen::addShopIcon() {
  mc_ = createClip("iconShopMc");
  mc_->name = "iconShop";
  mc_->x = SHOP_X;
  mc_->y = SHOP_Y;
  mc_->scaleX = mc_->scaleY = SHOP_SCALE;
  addChild(mc_);
  mapCol_ = std::make_unique<KavColorTransform>(mc_);
  bott_ = mc_->find("bott");
  // An icon without a "bott" child still shows but takes no input.
  if (!bott_) return;
  bott_->buttonMode = true;
  shopSubs_ += bott_->onPointer(engine::events::kPointerOver, [this](engine::PointerEvent&) {
    mapCol_->cSetDynamic(shopTint(20));
  });
  shopSubs_ += bott_->onPointer(engine::events::kPointerOut, [this](engine::PointerEvent&) {
    mapCol_->cSetDynamic(shopTint(0));
  });
  shopSubs_ += bott_->onPointer(engine::events::kPointerDown, [this](engine::PointerEvent&) {
    playClickSound();
    mapCol_->cSetDynamic(shopTint(10));
  });
  shopSubs_ += bott_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
    // Clicks during the fade restart it; only the last one's report comes.
    mapCol_->cSetDynamic(shopTint(20), [] {
      if (auto* main = PomvaleModel::getInstance().main)
        main->screenReady(PomvaleModel::SHOP_SCREEN);
    });
  });
}

void MapScreen::addRanchos() {
  const auto chosen = PomvaleModel::getInstance().arAnimalsWhichChoosen;  // a habitat may change it
  // The index picks both animal and place, so the third animal chosen stands at (992, 750).
  // Animals beyond the last place get no habitat.
  const std::size_t count = std::min(chosen.size(), RANCHO_PLACES.size());
  for (std::size_t i = 0; i < count; ++i) {
    auto rancho = std::make_shared<MapRancho>(*this, chosen[i].typeAnimal, chosen[i].num);
    rancho->x = RANCHO_PLACES[i].x;
    rancho->y = RANCHO_PLACES[i].y;
    rancho->scaleX = rancho->scaleY = MapRancho::SCALE;
    arRanchos_.push_back(rancho);
    addChild(rancho);
  }
}

void MapScreen::animalWasChoice(const std::string& typeOfEnimal, std::uint32_t num) {
  (void)typeOfEnimal;  // the number is what names the animal's records
  if (deleted_) return;
  auto& model = PomvaleModel::getInstance();
  // The number is set before the call so that whoever answers screenReady() already finds the new
  // animal.
  model.curentAnimalNow = num;
  if (model.main) model.main->screenReady(PomvaleModel::MAP_SCREEN);
}

void MapScreen::toDelete() {
  deleted_ = true;
  parkRedraw_.reset();
  mapFon_.reset();
  gameTweens().removeTweens(mapFonBitm_);
  shopSubs_.clear();
  // These parts do not exist yet if the screen is deleted during the fade, hence the null checks.
  if (mapCol_) mapCol_->to_delete();
  for (auto& rancho : arRanchos_) rancho->toDelete();
  if (musicSwitch_) musicSwitch_->toDelete();
  removeChildren();
  // The buffers are disposed of only after removeChildren() has taken the bitmaps that show them
  // off the screen.
  if (mapFonBitm_ && mapFonBitm_->buffer()) mapFonBitm_->buffer()->dispose();
  if (mapBData_) mapBData_->dispose();
  arRanchos_.clear();
}

}  // namespace game
