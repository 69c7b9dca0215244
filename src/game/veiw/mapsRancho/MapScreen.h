#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"
#include "game/graph/KavColorTransform.h"
#include "game/veiw/mapsRancho/MapRancho.h"

namespace game {

class MusicSwitch;

// The park between visits to the care scene: the meadow fades in, then the
// park for the number of animals chosen, one habitat per chosen animal and the
// shop icon. A click on a habitat opens the care scene for its animal
// ("map_screen"), a click on the icon opens the shop ("shop_screen").
class MapScreen : public engine::Node {
 public:
  static constexpr double FADE_IN_TIME = 1;
  // The park is drawn once at half resolution and shown at full size.
  static constexpr int PARK_BUFFER_WIDTH = 800;
  static constexpr double PARK_DRAW_SCALE = 0.5;
  static constexpr double SHOP_X = 720, SHOP_Y = 290, SHOP_SCALE = 1.8;
  // Where the habitats stand, by place in the list of chosen animals.
  static constexpr std::array<engine::Point, AnimalTypes::ANIMALS_NUM> RANCHO_PLACES = {
      {{390, 540}, {780, 577}, {992, 750}, {1080, 540}, {1290, 285}, {1140, 187}}};

  MapScreen();
  ~MapScreen() override;

  // A habitat was clicked: its animal becomes the current one and the care
  // scene is asked for.
  void animalWasChoice(const std::string& typeOfEnimal, std::uint32_t num);
  // Deletes the habitats, removes every child and releases both pictures.
  void toDelete();

  // The parts, for the map's checks.
  const std::shared_ptr<engine::Bitmap>& background() const { return mapFonBitm_; }
  const std::shared_ptr<engine::Bitmap>& park() const { return mapB_; }
  const std::shared_ptr<engine::PixelBuffer>& parkPicture() const { return mapBData_; }
  const std::vector<std::shared_ptr<MapRancho>>& ranchos() const { return arRanchos_; }
  const std::shared_ptr<engine::Clip>& shopIcon() const { return mc_; }
  const std::shared_ptr<engine::Node>& shopButton() const { return bott_; }
  const std::shared_ptr<MusicSwitch>& musicSwitch() const { return musicSwitch_; }

 private:
  void backgroundIn();
  void drawPark();
  void addShopIcon();
  void paintPark();
  void addRanchos();

  std::shared_ptr<engine::Bitmap> mapFonBitm_;
  std::shared_ptr<engine::Clip> mapFon_;  // only while it is drawn
  // Where art is drawn later (the browser), the park is drawn again once it has arrived.
  engine::Subscription parkRedraw_;
  std::shared_ptr<engine::PixelBuffer> mapBData_;
  std::shared_ptr<engine::Bitmap> mapB_;
  std::vector<std::shared_ptr<MapRancho>> arRanchos_;
  std::shared_ptr<engine::Clip> mc_;
  std::shared_ptr<engine::Node> bott_;
  std::shared_ptr<MusicSwitch> musicSwitch_;
  std::unique_ptr<KavColorTransform> mapCol_;
  engine::SubscriptionBag shopSubs_;
  bool deleted_ = false;
};

}  // namespace game
