#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"
#include "game/graph/KavColorTransform.h"

namespace game {

// The picture of the current animal's habitat behind it in the care scene. It
// appears from white: it fades in painted white, then its colours come, and
// only then the scene brings the animal and the menu.
class AloneAnimalFon : public engine::Node {
 public:
  // By animal number.
  static constexpr std::array<const char*, 6> PICTURES = {"greenFon",  "LamaFon",    "greenFon",
                                                          "girafeFon", "gazelleFon", "girafeFon"};
  static constexpr double ALPHA_TIME = 0.2;

  // The type is not used: the current animal decides the picture.
  explicit AloneAnimalFon(const std::string& type = {});
  ~AloneAnimalFon() override;

  void toCreate();
  // Centres the picture on the canvas, cropped equally on both sides.
  void toResize();
  void fonAlphaCreateReady();
  void fonColCreateReady();
  // Stops the fade; the scene is not told any more.
  void toDelete();

  std::shared_ptr<engine::Bitmap> fon;
  const std::string& picture() const { return picture_; }
  bool appeared() const { return appeared_; }

 private:
  std::string picture_;
  std::unique_ptr<KavColorTransform> col_;
  bool appeared_ = false;
};

}  // namespace game
