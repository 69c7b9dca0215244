#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"
#include "engine/time/timer.h"
#include "game/graph/KavColorTransform.h"
#include "game/graph/WebCamPhotoToThrash.h"

namespace game {

// The knock-down game's title picture over the game: it comes up from black,
// and four seconds later, or at the child's click, breaks into falling tiles.
class Splash : public engine::Node, public ThrashOwner {
 public:
  static constexpr double WAIT_MS = 4000;
  static constexpr std::uint32_t AREA_WIDTH = 800, AREA_HEIGHT = 600, TILE_SIZE = 100;

  Splash();
  ~Splash() override;
  // The shatter's completion: the splash stays behind as an empty node.
  void thrashReady() override {}
  // Ends the fade, the wait and the fall where they stand.
  void toDelete();

  bool breaking() const { return thrash_ != nullptr; }

 private:
  void colReady();
  void breakUp();

  std::shared_ptr<engine::PixelBuffer> picture_;
  std::shared_ptr<engine::Bitmap> bitmap_;
  std::unique_ptr<KavColorTransform> colour_;
  std::unique_ptr<engine::Timer> wait_;
  engine::SubscriptionBag waiting_;
  std::shared_ptr<WebCamPhotoToThrash> thrash_;
};

}  // namespace game
