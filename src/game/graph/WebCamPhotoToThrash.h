#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"

namespace game {

// Told once when every tile of the effect has fallen out of its area.
class ThrashOwner {
 public:
  virtual ~ThrashOwner() = default;
  virtual void thrashReady() = 0;
};

// Breaks a picture into a grid of tiles that fall straight down, each with its
// own random starting speed and acceleration, clipped to the picture's area.
// The owner adds the effect where the picture was and removes the picture.
class WebCamPhotoToThrash : public engine::Node {
 public:
  struct Tile {
    std::shared_ptr<engine::Bitmap> b;
    double x, y;       // home: column and row times the tile size
    double d_speed;    // units per frame
    double a_d_speed;  // units per frame per frame
  };

  // Builds the tiles and the mask and starts the fall at once.
  static std::shared_ptr<WebCamPhotoToThrash> create(
      std::weak_ptr<ThrashOwner> prevObj, std::shared_ptr<const engine::PixelBuffer> b_data,
      std::uint32_t wdth, std::uint32_t hght, std::uint32_t elem_wdth, std::uint32_t elem_hght);

  // Stops the fall where it stands and forgets the tiles; the children stay and
  // the owner is not told.
  void to_delete();

  const std::vector<Tile>& tiles() const { return ar_bitm_; }

 private:
  WebCamPhotoToThrash() = default;
  void build();
  void fall();

  std::weak_ptr<ThrashOwner> prevObj_;
  std::shared_ptr<const engine::PixelBuffer> b_data_;
  std::uint32_t wdth_ = 0, hght_ = 0, elem_wdth_ = 0, elem_hght_ = 0;
  std::shared_ptr<engine::Node> cont_mc_;
  std::shared_ptr<engine::Shape> mask_mc_;
  std::vector<Tile> ar_bitm_;
  engine::Subscription frameTick_;
};

}  // namespace game
