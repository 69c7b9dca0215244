#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"
#include "game/veiw/Screens/ShopScreenAloneIco.h"
#include "game/veiw/infoPan/InfoPanBott.h"

namespace game {

// The shop: a picture catalogue of eighteen products for the animals. It sells
// nothing; a product shows, over a dark veil, the animals it suits, and a press
// anywhere closes that. Nothing pauses while it is open.
//
// Art: the picture `SHOPpomvaleTemp`, the close button `helpBottCloseNew`,
// the products `shopIcoMc` and the animals of the pop-up `shopAnimalsPopUpMc`.
class ShopScreen : public engine::Node {
 public:
  static constexpr std::uint32_t PRODUCTS_NUM = 18;
  static constexpr std::uint32_t PER_ROW = 4;
  static constexpr std::array<double, PER_ROW> COLUMNS_X = {100, 500, 900, 1300};
  static constexpr double FIRST_ROW_Y = 200, ROW_STEP = 130, ICON_SCALE = 1.2;
  static constexpr double CLOSE_X = 1450, CLOSE_Y = 50;
  static constexpr double VEIL_ALPHA = 0.8, ANIMAL_STEP = 160;

  ShopScreen();

  // A product was clicked: its animals show over the veil.
  void iconWasClick(std::uint32_t num);
  void toClearPoPup();
  void toDelete();

  // The frame of shopAnimalsPopUpMc that shows an animal type, if any.
  static std::optional<int> popUpFrameOf(const std::string& typeAnimal);

  const std::vector<std::shared_ptr<ShopScreenAloneIco>>& icons() const { return arIcons_; }
  const std::shared_ptr<engine::Clip>& closeButton() const { return bott_; }
  const std::shared_ptr<engine::Node>& animalsCont() const { return animalsCont_; }
  const std::shared_ptr<engine::Shape>& bigBottPopUp() const { return bigBottPopUp_; }
  std::optional<std::uint32_t> popUpProduct() const { return popUpProduct_; }

 private:
  std::shared_ptr<engine::Shape> canvasRect(const char* name, double alpha) const;
  nlohmann::json inspectorView() const;

  std::shared_ptr<engine::Bitmap> pic_;
  std::shared_ptr<engine::Clip> bott_;
  std::unique_ptr<InfoPanBott> close_;
  std::vector<std::shared_ptr<ShopScreenAloneIco>> arIcons_;
  std::shared_ptr<engine::Shape> podlPopUp_;
  std::shared_ptr<engine::Node> animalsCont_;
  std::shared_ptr<engine::Shape> bigBottPopUp_;
  std::optional<std::uint32_t> popUpProduct_;
  engine::Subscription catcher_;
  engine::Subscription inspection_;
};

}  // namespace game
