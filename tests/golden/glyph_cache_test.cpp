// Text draws whole even when the renderer's shared textures are full: a letter
// first typed while every atlas page holds this frame's pictures (big art at a
// high pixel ratio) must not be left out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/display/pixel_buffer.h"
#include "engine/display/stage.h"
#include "engine/display/text_field.h"
#include "engine/render/atlas.h"
#include "engine/time/clock.h"
#include "platform/desktop/offscreen.h"

namespace {

using namespace engine;

// Dark pixels (the text is black on white) in columns [x0, x1) of the field's line.
int inkBetween(const PixelBuffer& frame, double x0, double x1, double height, double scale) {
  int n = 0;
  for (int py = 0; py < static_cast<int>(height * scale); ++py)
    for (int px = static_cast<int>(x0 * scale); px < static_cast<int>(x1 * scale); ++px) {
      const std::uint32_t p = frame.getPixel32(px, py);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++n;
    }
  return n;
}

TEST(GlyphCacheTest, LettersFirstNeededWhenEveryAtlasPageIsTakenStillDraw) {
  constexpr double kScale = 2;  // device pixels per stage unit, as at pixel ratio 2
  platform::OffscreenRenderer renderer(200, 100);
  Clock clock;
  Stage stage(clock, 100, 50);

  // White pictures as big as the atlas takes, one per page, all drawn in the
  // same frame below the text: no room is left for a new glyph.
  constexpr int kSide = render::Atlas::kMaxItem;
  for (int i = 0; i < render::Atlas::kMaxPages; ++i) {
    auto picture = std::make_shared<Bitmap>(std::make_shared<PixelBuffer>(
        kSide, kSide, false, 0xFFFFFFFFu - static_cast<std::uint32_t>(i)));
    picture->scaleX = picture->scaleY = 100.0 / kSide;
    stage.addChild(picture);
  }

  TextFormat format;
  format.size = 30;
  format.color = 0x000000;
  auto field = std::make_shared<TextField>();
  field->setFormat(format);
  field->setAutoSize(AutoSize::Left);
  field->setText("Léa");
  stage.addChild(field);

  const auto frame = renderer.capture(stage);
  const auto& measure = TextField::measurer();
  const double left = TextField::kGutter;
  const double l = measure.advance(format, "L");
  const double le = measure.advance(format, "Lé");
  const double lea = measure.advance(format, "Léa");
  const double height = field->lineHeight() + TextField::kGutter;
  EXPECT_GT(inkBetween(frame, left, left + l, height, kScale), 20) << "L";
  EXPECT_GT(inkBetween(frame, left + l, left + le, height, kScale), 20) << "é";
  EXPECT_GT(inkBetween(frame, left + le, left + lea, height, kScale), 20) << "a";
}

}  // namespace
