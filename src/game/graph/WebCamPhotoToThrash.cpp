/*
 * Cuts a pixel buffer into separate bitmaps and drops them frame by frame behind a mask of the
 * picture's size. Creation builds the grid and subscribes to the clock, so the fall needs no
 * further call. Once the last tile is below the area, the effect ends its subscription, empties
 * itself and tells its owner, which it holds weakly.
 */
#include "game/graph/WebCamPhotoToThrash.h"

#include <algorithm>

#include "engine/core/context.h"

namespace game {

std::shared_ptr<WebCamPhotoToThrash> WebCamPhotoToThrash::create(
    std::weak_ptr<ThrashOwner> prevObj, std::shared_ptr<const engine::PixelBuffer> b_data,
    std::uint32_t wdth, std::uint32_t hght, std::uint32_t elem_wdth, std::uint32_t elem_hght) {
  std::shared_ptr<WebCamPhotoToThrash> effect(new WebCamPhotoToThrash());
  effect->prevObj_ = std::move(prevObj);
  effect->b_data_ = std::move(b_data);
  effect->wdth_ = wdth;
  effect->hght_ = hght;
  effect->elem_wdth_ = elem_wdth;
  effect->elem_hght_ = elem_hght;
  effect->build();
  return effect;
}

void WebCamPhotoToThrash::build() {
  cont_mc_ = std::make_shared<engine::Node>();
  mask_mc_ = std::make_shared<engine::Shape>();
  addChild(cont_mc_);
  addChild(mask_mc_);

  // A zero tile size would make no grid at all rather than divide by zero.
  const std::uint32_t rows = elem_hght_ ? hght_ / elem_hght_ : 0;
  // Whole tiles only: a width of 100 with tiles of 30 gives 3 columns, and the last 10 units are
  // left out.
  const std::uint32_t cols = elem_wdth_ ? wdth_ / elem_wdth_ : 0;
  auto& random = engine::Context::current().random();
  ar_bitm_.reserve(static_cast<std::size_t>(rows) * cols);
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::uint32_t col = 0; col < cols; ++col) {
      const double homeX = static_cast<double>(col) * elem_wdth_;
      const double homeY = static_cast<double>(row) * elem_hght_;
      auto pixels = std::make_shared<engine::PixelBuffer>(static_cast<int>(elem_wdth_),
                                                          static_cast<int>(elem_hght_), true, 0);
      if (b_data_)
        pixels->copyPixels(*b_data_, {homeX, homeY, double(elem_wdth_), double(elem_hght_)},
                           {0, 0});
      const double speed = 1 + random.next();
      const double acceleration = 1 + random.next();
      ar_bitm_.push_back(
          Tile{std::make_shared<engine::Bitmap>(pixels), homeX, homeY, speed, acceleration});
    }
  }
  for (const auto& tile : ar_bitm_) {
    tile.b->x = tile.x;
    tile.b->y = tile.y;
    cont_mc_->addChild(tile.b);
  }
  mask_mc_->graphics().beginFill(0x000000);
  mask_mc_->graphics().drawRect(0, 0, wdth_, hght_);
  mask_mc_->graphics().endFill();
  cont_mc_->setMask(mask_mc_);

  frameTick_ = engine::Context::current().clock().onFrame([this] { fall(); });
}

void WebCamPhotoToThrash::fall() {
  for (auto& tile : ar_bitm_) {
    // Speed grows before the move: a tile with speed 1.5 and acceleration 1.25 falls 2.75 in its
    // first frame and 4 in its second.
    tile.d_speed += tile.a_d_speed;
    tile.b->y += tile.d_speed;
  }
  // A tile is out when its top edge reaches the bottom of the area. With no tiles the test holds
  // at once, so an empty grid reports on its first frame.
  const bool allOut = std::all_of(ar_bitm_.begin(), ar_bitm_.end(),
                                  [this](const Tile& t) { return t.b->y >= hght_; });
  if (!allOut) return;

  frameTick_.reset();
  ar_bitm_.clear();
  removeChild(mask_mc_.get());
  removeChild(cont_mc_.get());
  if (auto owner = prevObj_.lock()) owner->thrashReady();
}

void WebCamPhotoToThrash::to_delete() {
  frameTick_.reset();
  ar_bitm_.clear();
}

}  // namespace game
