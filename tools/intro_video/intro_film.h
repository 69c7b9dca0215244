#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"

namespace intro {

// The opening of the zoo, as a scene that plays by itself on the clock: dawn
// over the hills, the sun rising, the animals popping up to say hello and
// hopping about, and the game's name bouncing in, while the camera drifts
// slowly in. Composed on a 4:3 stage (1200 x 900), the
// shape the game shows the video in.
class IntroFilm : public engine::Node {
 public:
  static constexpr double kWidth = 1200;
  static constexpr double kHeight = 900;
  static constexpr double kSeconds = 12;

  static std::shared_ptr<IntroFilm> create(const engine::AssetLibrary& art);

 private:
  explicit IntroFilm(const engine::AssetLibrary& art) : art_(art) {}
  void build();
  std::shared_ptr<engine::Shape> hill(std::uint32_t colour, double top, double bulge);
  std::shared_ptr<engine::TextField> words(const std::string& text, double size,
                                           std::uint32_t colour);
  void popIn(const std::shared_ptr<engine::Node>& node, double atSeconds, double toScale);
  // Hops up and down (leaning a little) from `atSeconds` until the film ends.
  static void hop(const std::shared_ptr<engine::Node>& node, double height, double seconds,
                  double atSeconds);

  const engine::AssetLibrary& art_;
  std::vector<engine::Subscription> subs_;
};

}  // namespace intro
