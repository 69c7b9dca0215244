// What the renderer draws, checked pixel by pixel through a real (headless)
// GLES context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/pixel_buffer.h"
#include "engine/display/raster_node.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"
#include "engine/render/font.h"
#include "engine/time/clock.h"
#include "platform/desktop/offscreen.h"

namespace {

using namespace engine;

std::string hex(std::uint32_t v) {
  char b[12];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

// Colours (opaque results) within `tolerance` on each channel.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 3) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << "0x" << hex(actual) << " is not 0x" << hex(expected);
  }
  return ::testing::AssertionSuccess();
}

std::shared_ptr<Shape> rect(double x, double y, double w, double h, std::uint32_t rgb,
                            double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(rgb, alpha);
  s->graphics().drawRect(x, y, w, h);
  return s;
}

std::shared_ptr<Shape> circle(double x, double y, double r, std::uint32_t rgb) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(rgb);
  s->graphics().drawCircle(0, 0, r);
  s->x = x;
  s->y = y;
  return s;
}

// A 100 x 100 stage drawn into 200 x 200 pixels: device scale 2.
class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    renderer_ = std::make_unique<platform::OffscreenRenderer>(200, 200);
  }
  static void TearDownTestSuite() { renderer_.reset(); }

  PixelBuffer frame() { return renderer_->capture(stage); }
  static std::uint32_t at(const PixelBuffer& f, double x, double y) {
    return f.getPixel32(static_cast<int>(x * 2), static_cast<int>(y * 2));
  }
  static bool allWhite(const PixelBuffer& f) {
    for (std::uint32_t p : f.pixels())
      if (p != 0xFFFFFFFF) return false;
    return true;
  }

  static std::unique_ptr<platform::OffscreenRenderer> renderer_;
  Clock clock;
  Stage stage{clock, 100, 100};
};

std::unique_ptr<platform::OffscreenRenderer> RenderTest::renderer_;

// --- colour transforms ---

struct ColorCase {
  const char* name;
  std::uint32_t fill;
  ColorTransform transform;
  double alpha;
};

ColorTransform make(double rm, double gm, double bm, double am, double ro, double go, double bo,
                    double ao) {
  ColorTransform t;
  t.redMultiplier = rm;
  t.greenMultiplier = gm;
  t.blueMultiplier = bm;
  t.alphaMultiplier = am;
  t.redOffset = ro;
  t.greenOffset = go;
  t.blueOffset = bo;
  t.alphaOffset = ao;
  return t;
}

const ColorCase kColorCases[] = {
    {"identity", 0x3366CC, ColorTransform{}, 1},
    {"tint", 0xF2B84B, make(0.4, 0.8, 1, 1, 0, 0, 0, 0), 1},
    {"offsetsBeyond255", 0x203040, ColorTransform::offsets(360, 300, 500), 1},
    {"negativeOffsets", 0xF0E0D0, ColorTransform::offsets(-300, -100, 20), 1},
    {"multiplierAboveOne", 0x406080, make(3, 2, 1.5, 1, 0, 0, 0, 0), 1},
    {"nodeAlpha", 0x3366CC, ColorTransform{}, 0.5},
    {"alphaMultiplierAndOffset", 0x3366CC, make(1, 1, 1, 0.25, 0, 0, 0, 64), 1},
    {"everything", 0x808080, make(0.5, 1.5, 1, 0.8, 100, -50, 300, 0), 0.75},
};

// The displayed colour: the model's own transform, then "over" white.
std::uint32_t expectedOverWhite(const ColorCase& c) {
  ColorTransform t = c.transform;
  t.alphaMultiplier *= c.alpha;
  const std::uint32_t v = t.apply(0xFF000000u | c.fill);
  const double a = (v >> 24) / 255.0;
  auto ch = [&](int shift) {
    return static_cast<std::uint32_t>(std::lround(((v >> shift) & 0xFF) * a + 255 * (1 - a)));
  };
  return 0xFF000000u | ch(16) << 16 | ch(8) << 8 | ch(0);
}

class ColorTransformTest : public RenderTest,
                           public ::testing::WithParamInterface<std::tuple<ColorCase, bool>> {};

TEST_P(ColorTransformTest, DisplaysTheTransformedColour) {
  const auto& [c, asCircle] = GetParam();
  // A rectangle on whole pixels takes the solid path, a circle the raster path.
  auto node = asCircle ? circle(50, 50, 40, c.fill) : rect(10, 10, 80, 80, c.fill);
  node->colorTransform = c.transform;
  node->alpha = c.alpha;
  stage.addChild(node);
  const PixelBuffer f = frame();
  EXPECT_TRUE(near(at(f, 50, 50), expectedOverWhite(c)));
  EXPECT_EQ(at(f, 2, 2), 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorTransformTest,
                         ::testing::Combine(::testing::ValuesIn(kColorCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_raster" : "_solid");
                         });

// A tint that holds is worked into a copy of the picture after a few frames
// where the picture is drawn one texel per pixel; the copy must look exactly
// as the shader drew it, soft edges and fade included, scaled or not.
class HeldTintTest : public RenderTest,
                     public ::testing::WithParamInterface<std::tuple<ColorCase, bool>> {};

TEST_P(HeldTintTest, LooksTheSameOnEveryFrame) {
  const auto& [c, oneToOne] = GetParam();
  // A disc with a soft rim and clear corners, as art sprites are.
  auto picture = std::make_shared<PixelBuffer>(40, 40, true, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const double d = std::hypot(x + 0.5 - 20, y + 0.5 - 20);
      const auto a = static_cast<std::uint32_t>(std::clamp(18.5 - d, 0.0, 1.0) * 255);
      picture->setPixel32(x, y, a << 24 | (y < 20 ? c.fill : 0x4A3222));
    }
  auto sprite = std::make_shared<Bitmap>(picture);
  sprite->x = 30;
  sprite->y = 30;
  // The stage is drawn at twice its size: half scale is one texel per pixel.
  if (oneToOne) sprite->scaleX = sprite->scaleY = 0.5;
  sprite->colorTransform = c.transform;
  sprite->alpha = c.alpha;
  stage.addChild(sprite);
  const PixelBuffer first = frame();
  for (int n = 2; n <= 6; ++n) {
    const PixelBuffer later = frame();
    for (int y = 0; y < first.height(); ++y)
      for (int x = 0; x < first.width(); ++x)
        ASSERT_TRUE(near(later.getPixel32(x, y), first.getPixel32(x, y), 2))
            << "frame " << n << " at " << x << "," << y;
  }
}

const ColorCase kHeldTints[] = {
    {"offsets", 0xF2B84B, ColorTransform::offsets(60, -40, 20), 1},
    {"offsetsFading", 0x3366CC, ColorTransform::offsets(-80, 30, 90), 0.6},
    {"tintAndOffsets", 0x406080, make(0.5, 1, 1, 1, 40, 0, -20, 0), 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldTintTest,
                         ::testing::Combine(::testing::ValuesIn(kHeldTints), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_oneToOne" : "_scaled");
                         });

TEST_F(RenderTest, ParentTransformsConcatenateDownTheTree) {
  auto parent = std::make_shared<Node>();
  parent->colorTransform = ColorTransform::offsets(100, 0, 0);
  parent->alpha = 0.5;
  auto child = rect(0, 0, 100, 100, 0x204080);
  child->colorTransform.greenMultiplier = 0.5;
  parent->addChild(child);
  stage.addChild(parent);
  ColorCase c{"", 0x204080, parent->colorTransform.concat(child->colorTransform), 0.5};
  EXPECT_TRUE(near(at(frame(), 50, 50), expectedOverWhite(c)));
}

// --- what is not drawn ---

struct SkipCase {
  const char* name;
  void (*setUp)(Stage&);
};

const SkipCase kSkipCases[] = {
    {"invisible",
     [](Stage& s) {
       auto n = rect(0, 0, 100, 100, 0xFF0000);
       n->visible = false;
       s.addChild(n);
     }},
    {"fullyTransparent", [](Stage& s) { s.addChild(rect(0, 0, 100, 100, 0xFF0000)).alpha = 0; }},
    {"underTransparentParent",
     [](Stage& s) {
       auto p = std::make_shared<Node>();
       p->alpha = 0;
       auto n = rect(0, 0, 100, 100, 0xFF0000);
       n->colorTransform.alphaOffset = 255;
       p->addChild(n);
       s.addChild(p);
     }},
    {"offTheCanvas", [](Stage& s) { s.addChild(rect(150, 20, 40, 40, 0xFF0000)); }},
    {"turnedAway", [](Stage& s) { s.addChild(circle(-300, 50, 20, 0xFF0000)); }},
    {"maskNodeItself",
     [](Stage& s) {
       auto mask = rect(0, 0, 100, 100, 0xFF0000);
       s.addChild(mask);
       auto masked = std::make_shared<Node>();
       masked->setMask(mask);
       s.addChild(masked);
     }},
};

class SkipTest : public RenderTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipTest, DrawsNothing) {
  GetParam().setUp(stage);
  EXPECT_TRUE(allWhite(frame()));
  EXPECT_EQ(renderer_->stats().drawCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkipTest, ::testing::ValuesIn(kSkipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- batching and cost ---

TEST_F(RenderTest, OpaqueBackgroundAndManySpritesCostFewDrawCalls) {
  stage.addChild(rect(0, 0, 100, 100, 0x88CC44));
  for (int i = 0; i < 50; ++i) {
    auto c = circle(10 + (i % 10) * 9, 10 + (i / 10) * 18, 5, 0xE8574A);
    if (i % 2) c->colorTransform = ColorTransform::offsets(40, 0, 0);
    stage.addChild(c);
  }
  frame();
  const RenderStats s = renderer_->stats();
  EXPECT_LE(s.drawCalls, 3);
  // The background's pixels once, then each sprite's box: 10 units and a
  // pixel of margin on each side, at scale 2.
  EXPECT_NEAR(s.overdraw(), 1 + 50 * 22.0 * 22.0 / (200 * 200), 0.02);
}

// --- what later opaque pictures hide ---

// A picture of `w` x `h` with a few colours, opaque or with a clear hole.
std::shared_ptr<Bitmap> picture(int w, int h, bool holed = false) {
  auto buffer = std::make_shared<PixelBuffer>(w, h, holed, 0xFF3A7D44);
  buffer->fillRect({0, 0, w / 2.0, h / 2.0}, 0xFFF2B84B);
  buffer->fillRect({w / 2.0, h / 2.0, w / 2.0, h / 2.0}, 0xFF4B8BF2);
  if (holed) buffer->fillRect({w / 4.0, h / 4.0, w / 2.0, h / 2.0}, 0);
  return std::make_shared<Bitmap>(buffer);
}

// Everything here goes over a red ground and a blue disc (two quads).
struct HideCase {
  const char* name;
  void (*addOnTop)(Stage&);
  int hidden;  // how many quads below it must leave out
};

const HideCase kHideCases[] = {
    {"solidRectangle", [](Stage& s) { s.addChild(rect(0, 0, 100, 100, 0x88CC44)); }, 2},
    {"pictureAtTheDeviceScale",
     [](Stage& s) {
       auto& p = s.addChild(picture(200, 200));
       p.scaleX = p.scaleY = 0.5;
     },
     2},
    // Four pixels a texel: its edges blend with what lies outside the
    // picture, so the ground under them stays.
    {"enlargedPicture",
     [](Stage& s) {
       auto& p = s.addChild(picture(50, 50));
       p.scaleX = p.scaleY = 2;
     },
     1},
    // Its blended left column shows the ground, the disc stays hidden.
    {"pictureOffHalfAPixel",
     [](Stage& s) {
       auto& p = s.addChild(picture(200, 200));
       p.scaleX = p.scaleY = 0.5;
       p.x = 0.25;
     },
     1},
    {"halfTransparentRectangle", [](Stage& s) { s.addChild(rect(0, 0, 100, 100, 0x88CC44, 0.5)); },
     0},
    {"fadedPicture",
     [](Stage& s) {
       auto& p = s.addChild(picture(200, 200));
       p.scaleX = p.scaleY = 0.5;
       p.alpha = 0.9;
     },
     0},
    {"pictureWithAHole",
     [](Stage& s) {
       auto& p = s.addChild(picture(200, 200, true));
       p.scaleX = p.scaleY = 0.5;
     },
     0},
    {"turnedPicture",
     [](Stage& s) {
       auto& p = s.addChild(picture(400, 400));
       p.x = 50;
       p.y = -30;
       p.rotation = 30;
     },
     0},
    {"maskedRectangle",
     [](Stage& s) {
       auto holder = std::make_shared<Node>();
       holder->addChild(rect(0, 0, 100, 100, 0x88CC44));
       auto mask = circle(50, 50, 45, 0);
       s.addChild(mask);
       holder->setMask(mask);
       s.addChild(holder);
     },
     0},
    // What a mask shows is hidden as well, and its stencil passes stay.
    {"overAMaskedDisc",
     [](Stage& s) {
       auto holder = std::make_shared<Node>();
       holder->addChild(circle(30, 30, 20, 0xF2B84B));
       auto mask = rect(10, 10, 30, 30, 0);
       s.addChild(mask);
       holder->setMask(mask);
       s.addChild(holder);
       s.addChild(rect(0, 0, 100, 100, 0x88CC44));
     },
     3},
};

class HideTest : public RenderTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideTest, LeavesOutOnlyWhatCannotShow) {
  stage.addChild(rect(0, 0, 100, 100, 0xE8574A));
  stage.addChild(circle(50, 50, 20, 0x3366CC));
  GetParam().addOnTop(stage);
  renderer_->renderer().setCullHidden(false);
  const PixelBuffer everything = frame();
  const RenderStats all = renderer_->stats();
  renderer_->renderer().setCullHidden(true);
  const PixelBuffer culled = frame();
  const RenderStats s = renderer_->stats();
  EXPECT_EQ(s.hiddenQuads, GetParam().hidden);
  EXPECT_LE(s.pixelsShaded, all.pixelsShaded);
  ASSERT_EQ(culled.pixels().size(), everything.pixels().size());
  int differing = 0;
  for (std::size_t i = 0; i < culled.pixels().size(); ++i)
    differing += culled.pixels()[i] != everything.pixels()[i];
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HideTest, ::testing::ValuesIn(kHideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A layer of `h` rows, clear above row `from` and opaque below it.
std::shared_ptr<Bitmap> layer(int from, std::uint32_t colour) {
  auto buffer = std::make_shared<PixelBuffer>(200, 200, true, 0);
  buffer->fillRect({0, static_cast<double>(from), 200, 200.0 - from}, colour);
  // A soft edge, as drawn art has: not opaque, so it hides nothing.
  buffer->fillRect({0, from - 2.0, 200, 2}, (colour & 0xFFFFFF) | 0x80000000u);
  auto b = std::make_shared<Bitmap>(buffer);
  b->scaleX = b->scaleY = 0.5;
  return b;
}

TEST_F(RenderTest, LayersOpaqueBelowTheirEdgesCutOffWhatTheyHide) {
  // Sky, then mountains and grounds, each opaque from its ridge down.
  stage.addChild(rect(0, 0, 100, 100, 0x8FD3F4));
  stage.addChild(layer(80, 0x6B8F5E));
  stage.addChild(layer(140, 0x3A7D44));
  renderer_->renderer().setCullHidden(false);
  const PixelBuffer everything = frame();
  renderer_->renderer().setCullHidden(true);
  const PixelBuffer culled = frame();
  EXPECT_EQ(culled.pixels(), everything.pixels());
  // Each pixel once, but for the two rows of each soft ridge.
  EXPECT_NEAR(renderer_->stats().overdraw(), 1 + 2 * 2 * 200.0 / (200 * 200), 1e-3);
}

TEST_F(RenderTest, StackedOpaqueLayersShadeEachPixelOnce) {
  // Sky, mountains, grounds: full-canvas layers, then a few sprites.
  for (int layer = 0; layer < 4; ++layer) {
    auto& p = stage.addChild(picture(200, 200));
    p.scaleX = p.scaleY = 0.5;
  }
  for (int i = 0; i < 3; ++i) stage.addChild(circle(20 + i * 30, 50, 10, 0xE8574A));
  frame();
  const RenderStats s = renderer_->stats();
  EXPECT_EQ(s.hiddenQuads, 3);
  EXPECT_LE(s.drawCalls, 2);
  // The top layer's pixels, then each sprite's box (a pixel of margin around).
  EXPECT_NEAR(s.overdraw(), 1 + 3 * 42.0 * 42.0 / (200 * 200), 0.02);
}

// --- frames that would show what the last one showed ---

// Turns skipping on for one test: the renderer is shared by the suite.
class SkipUnchanged {
 public:
  explicit SkipUnchanged(Renderer& r) : renderer_(r) { renderer_.setSkipUnchangedFrames(true); }
  ~SkipUnchanged() { renderer_.setSkipUnchangedFrames(false); }
  SkipUnchanged(const SkipUnchanged&) = delete;
  SkipUnchanged& operator=(const SkipUnchanged&) = delete;

 private:
  Renderer& renderer_;
};

struct Scene {
  std::shared_ptr<Bitmap> picture;
  std::shared_ptr<Shape> disc;
  std::shared_ptr<TextField> label;
};

struct ChangeCase {
  const char* name;
  void (*change)(Stage&, Scene&, Renderer&);
};

const ChangeCase kChangeCases[] = {
    {"nodeMoved", [](Stage&, Scene& s, Renderer&) { s.disc->x += 1; }},
    {"nodeFaded", [](Stage&, Scene& s, Renderer&) { s.disc->alpha = 0.6; }},
    {"nodeHidden", [](Stage&, Scene& s, Renderer&) { s.disc->visible = false; }},
    {"tinted", [](Stage&, Scene& s, Renderer&) { s.picture->colorTransform.redOffset = 90; }},
    {"shapeRedrawn",
     [](Stage&, Scene& s, Renderer&) {
       s.disc->graphics().clear();
       s.disc->graphics().beginFill(0x88CC44);
       s.disc->graphics().drawCircle(0, 0, 12);
     }},
    {"pixelChanged",
     [](Stage&, Scene& s, Renderer&) {
       s.picture->buffer()->fillRect({10, 10, 20, 20}, 0xFF202020);
     }},
    // A new buffer of the same size, likely where the gone one was.
    {"bufferReplaced",
     [](Stage&, Scene& s, Renderer&) {
       s.picture->setBuffer(nullptr);
       s.picture->setBuffer(std::make_shared<PixelBuffer>(80, 60, false, 0xFF4B8BF2));
     }},
    {"textChanged", [](Stage&, Scene& s, Renderer&) { s.label->setText("Mia"); }},
    {"childAdded", [](Stage& st, Scene&, Renderer&) { st.addChild(rect(5, 5, 10, 10, 0x3366CC)); }},
    {"backgroundChanged", [](Stage&, Scene&, Renderer& r) { r.setBackground(0xFFEECC); }},
};

class ChangeTest : public RenderTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, AFrameAtRestIsSkippedAndAnyChangeIsDrawn) {
  Scene scene;
  scene.picture =
      std::make_shared<Bitmap>(std::make_shared<PixelBuffer>(80, 60, false, 0xFFF2B84B));
  scene.picture->x = 10;
  scene.picture->y = 20;
  stage.addChild(scene.picture);
  scene.disc = circle(60, 40, 15, 0xE8574A);
  stage.addChild(scene.disc);
  scene.label = std::make_shared<TextField>();
  scene.label->setText("Léa");
  scene.label->y = 70;
  stage.addChild(scene.label);
  Renderer& r = renderer_->renderer();
  {
    SkipUnchanged skipping(r);
    const PixelBuffer first = frame();
    EXPECT_FALSE(renderer_->stats().unchanged);
    const PixelBuffer again = frame();
    EXPECT_TRUE(renderer_->stats().unchanged);
    EXPECT_EQ(renderer_->stats().drawCalls, 0);
    EXPECT_EQ(again.pixels(), first.pixels());

    GetParam().change(stage, scene, r);
    const PixelBuffer changed = frame();
    EXPECT_FALSE(renderer_->stats().unchanged);
    EXPECT_GT(renderer_->stats().drawCalls, 0);
    EXPECT_NE(changed.pixels(), first.pixels());
    r.setSkipUnchangedFrames(false);
    // Drawn in full, the changed scene looks just the same.
    EXPECT_EQ(frame().pixels(), changed.pixels());
  }
  r.setBackground(0xFFFFFF);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- crispness and caches ---

TEST_F(RenderTest, ShapesAreRasterisedAtTheDeviceScale) {
  stage.addChild(circle(50, 50, 40, 0x000000));
  const PixelBuffer f = frame();
  // At scale 2 the edge is at 80 device pixels from the centre: one pixel
  // inside is solid and one outside is clear (an upscaled raster would blur
  // over two pixels or more).
  EXPECT_EQ(f.getPixel32(100 + 78, 100), 0xFF000000u);
  EXPECT_EQ(f.getPixel32(100 + 81, 100), 0xFFFFFFFFu);
}

TEST_F(RenderTest, RedrawnShapesAndChangedBuffersShowTheirNewContent) {
  auto s = circle(25, 50, 20, 0xFF0000);
  stage.addChild(s);
  auto buffer = std::make_shared<PixelBuffer>(20, 20, false, 0xFF0000FF);
  auto bitmap = std::make_shared<Bitmap>(buffer);
  bitmap->x = 60;
  bitmap->y = 40;
  stage.addChild(bitmap);
  PixelBuffer f = frame();
  EXPECT_TRUE(near(at(f, 25, 50), 0xFFFF0000));
  EXPECT_TRUE(near(at(f, 70, 50), 0xFF0000FF));

  s->graphics().clear();
  s->graphics().beginFill(0x00FF00);
  s->graphics().drawCircle(0, 0, 20);
  buffer->fillRect({0, 0, 20, 20}, 0xFFFFFF00);
  f = frame();
  EXPECT_TRUE(near(at(f, 25, 50), 0xFF00FF00));
  EXPECT_TRUE(near(at(f, 70, 50), 0xFFFFFF00));
}

// --- masks ---

// Pixels made as the art's are, that can be made again: one colour (clear
// above row `clearAbove`), two pixels a unit, counting how often they were made.
class RemadeRaster : public RasterNode {
 public:
  explicit RemadeRaster(std::uint32_t argb, int size = 40, int clearAbove = 0)
      : argb_(argb), size_(size), clearAbove_(clearAbove), pixels_(draw()) {
    pixels_->setRemake([this](PixelBuffer& buffer) {
      buffer.refill(draw()->pixels());
      return true;
    });
  }
  Raster rasterAt(double) const override { return {pixels_, ownBounds()}; }
  Rect ownBounds() const override { return {0, 0, size_ / 2.0, size_ / 2.0}; }
  const PixelBuffer& pixels() const { return *pixels_; }
  int made = 0;

 private:
  std::shared_ptr<PixelBuffer> draw() {
    ++made;
    auto pixels = std::make_shared<PixelBuffer>(size_, size_, true, argb_);
    if (clearAbove_ > 0)
      pixels->fillRect({0, 0, static_cast<double>(size_), static_cast<double>(clearAbove_)}, 0);
    return pixels;
  }
  std::uint32_t argb_;
  int size_, clearAbove_;
  std::shared_ptr<PixelBuffer> pixels_;
};

TEST_F(RenderTest, RastersLeaveMemoryOnceDrawnAndAreRemadeOnlyForANewContext) {
  auto art = std::make_shared<RemadeRaster>(0xFF2080C0);
  art->x = 10;
  art->y = 10;
  stage.addChild(art);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(near(at(frame(), 20, 20), 0xFF2080C0));
    EXPECT_TRUE(art->pixels().released());  // the texture holds them
    EXPECT_EQ(art->made, 1);
  }
  // A lost context: the renderer that comes back has no texture of it.
  renderer_.reset();
  renderer_ = std::make_unique<platform::OffscreenRenderer>(200, 200);
  EXPECT_TRUE(near(at(frame(), 20, 20), 0xFF2080C0));
  EXPECT_TRUE(near(at(frame(), 5, 5), 0xFFFFFFFF));
  EXPECT_EQ(art->made, 2);
  EXPECT_TRUE(art->pixels().released());
}

TEST_F(RenderTest, ReleasedArtStillHidesWhatLiesUnderItWithoutBeingMadeAgain) {
  // A sky, and over it a ground opaque below its top fifth: the sky's part
  // under the ground is not drawn, frame after frame, and the ground's pixels
  // are never drawn again to find that out.
  stage.addChild(rect(0, 0, 100, 100, 0x8FD3F4));
  auto ground = std::make_shared<RemadeRaster>(0xFF3A7D44, 200, 40);
  stage.addChild(ground);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const PixelBuffer shown = frame();
    EXPECT_TRUE(near(at(shown, 50, 10), 0xFF8FD3F4));
    EXPECT_TRUE(near(at(shown, 50, 60), 0xFF3A7D44));
    EXPECT_LT(renderer_->stats().overdraw(), 1.1);
  }
  EXPECT_EQ(ground->made, 1);
  EXPECT_TRUE(ground->pixels().released());
}

TEST_F(RenderTest, NestedMasksShowOnlyWhereBothCover) {
  auto outerMask = rect(0, 0, 60, 100, 0);
  auto innerMask = rect(40, 0, 60, 100, 0);
  stage.addChild(outerMask);
  stage.addChild(innerMask);
  auto outer = std::make_shared<Node>();
  outer->addChild(rect(0, 0, 100, 50, 0xFF0000));
  auto inner = std::make_shared<Node>();
  inner->addChild(rect(0, 50, 100, 50, 0x0000FF));
  inner->setMask(innerMask);
  outer->addChild(inner);
  outer->setMask(outerMask);
  stage.addChild(outer);
  // Drawn after the masked node: the stencil must be back to normal.
  stage.addChild(rect(90, 0, 10, 10, 0x00FF00));

  const PixelBuffer f = frame();
  EXPECT_TRUE(near(at(f, 20, 25), 0xFFFF0000));  // outer content in the outer mask
  EXPECT_EQ(at(f, 80, 25), 0xFFFFFFFFu);         // outside the outer mask
  EXPECT_TRUE(near(at(f, 50, 75), 0xFF0000FF));  // inside both masks
  EXPECT_EQ(at(f, 20, 75), 0xFFFFFFFFu);         // inner content outside the inner mask
  EXPECT_EQ(at(f, 80, 75), 0xFFFFFFFFu);         // inside the inner mask only
  EXPECT_TRUE(near(at(f, 95, 5), 0xFF00FF00));   // a later sibling, unmasked
}

// --- fading as one ---

TEST_F(RenderTest, AContainerThatFadesAsOneShowsNoSeamsWhereItsChildrenOverlap) {
  for (bool asOne : {false, true}) {
    SCOPED_TRACE(asOne ? "as one" : "child by child");
    stage.removeChildren();
    auto screen = std::make_shared<Node>();
    screen->addChild(rect(0, 0, 60, 100, 0xFF0000));
    screen->addChild(rect(40, 0, 60, 100, 0xFF0000));  // overlaps the first from x 40 to 60
    screen->alpha = 0.5;
    screen->fadeAsOne = asOne;
    stage.addChild(screen);
    const PixelBuffer f = frame();
    EXPECT_TRUE(near(at(f, 20, 50), 0xFFFF8080));  // half red over white
    EXPECT_TRUE(near(at(f, 80, 50), 0xFFFF8080));
    EXPECT_EQ(near(at(f, 50, 50), 0xFFFF8080), asOne);  // child by child the overlap is darker
  }
  // Opaque, it is drawn as usual.
  stage.childAt(0)->alpha = 1;
  EXPECT_TRUE(near(at(frame(), 50, 50), 0xFFFF0000));
}

// --- stage clip ---

TEST_F(RenderTest, TheStageClipLeavesEverythingOutsideItBlack) {
  stage.addChild(rect(0, 0, 100, 100, 0xFF0000));
  auto inside = std::make_shared<Node>();  // a filtered picture is cut as well
  inside->addChild(rect(0, 60, 100, 40, 0x0000FF));
  inside->filters.push_back(engine::BlurFilter{2, 2, 1});
  stage.addChild(inside);
  renderer_->renderer().setStageClip(engine::Rect{10, 20, 50, 60});
  const PixelBuffer f = frame();
  renderer_->renderer().setStageClip(std::nullopt);
  EXPECT_TRUE(near(at(f, 30, 40), 0xFFFF0000));  // the clipped area draws as usual
  EXPECT_TRUE(near(at(f, 30, 70), 0xFF0000FF));
  for (auto [x, y] : {std::pair{5.0, 5.0}, {30.0, 10.0}, {80.0, 40.0}, {30.0, 90.0}, {99.0, 99.0}})
    EXPECT_EQ(at(f, x, y), 0xFF000000u) << x << "," << y;
  EXPECT_EQ(at(frame(), 80, 40), 0xFFFF0000u);  // without a clip, the whole stage
}

// --- perspective ---

class PerspectiveTest : public RenderTest,
                        public ::testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(PerspectiveTest, TurnedPicturesFollowTheirProjectiveMatrix) {
  // Four quadrants of a picture, each its own colour.
  auto buffer = std::make_shared<PixelBuffer>(40, 40, false, 0);
  const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00C000, 0xFF0000FF, 0xFFF0C000};
  for (int q = 0; q < 4; ++q)
    buffer->fillRect({(q % 2) * 20.0, (q / 2) * 20.0, 20, 20}, colours[q]);
  auto card = std::make_shared<Node>();
  auto picture = std::make_shared<Bitmap>(buffer);
  picture->x = picture->y = -20;
  card->addChild(picture);
  card->x = 60;
  card->y = 45;
  card->rotationX = GetParam().first;
  card->rotationY = GetParam().second;
  stage.addChild(card);
  const PixelBuffer f = frame();
  const Matrix m = picture->concatenatedMatrix();
  ASSERT_FALSE(m.isAffine());
  for (int q = 0; q < 4; ++q) {
    const Point p = m.apply({(q % 2) * 20.0 + 10, (q / 2) * 20.0 + 10});
    EXPECT_TRUE(near(at(f, p.x, p.y), colours[q], 24)) << "quadrant " << q;
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, PerspectiveTest,
                         ::testing::Values(std::pair{60.0, 0.0}, std::pair{0.0, 60.0},
                                           std::pair{-35.0, 50.0}));

// --- drawing into buffers ---

TEST_F(RenderTest, PixelBufferDrawRendersANodeOverItsPixels) {
  PixelBuffer buffer(40, 40, true, 0x800000FF);
  auto s = circle(1000, 1000, 10, 0xFF0000);  // its own position does not count
  s->alpha = 0.1;                             // nor its own alpha
  buffer.draw(*s, Matrix::translation(20, 20));
  EXPECT_EQ(buffer.getPixel32(20, 20), 0xFFFF0000u);
  EXPECT_EQ(buffer.getPixel32(2, 2), 0x800000FFu);

  PixelBuffer opaque(10, 10, false, 0x00FF00);
  auto faint = rect(0, 0, 10, 10, 0xFF0000, 0.5);
  opaque.draw(*faint);
  EXPECT_TRUE(near(opaque.getPixel32(5, 5), 0xFF808000, 2));
}

// --- text ---

TEST_F(RenderTest, LayoutMeasuresWithTheFontThatDraws) {
  const auto& fonts = renderer_->renderer().fonts();
  TextFormat f;
  f.size = 40;
  const auto gi = fonts.glyphIndex(false, 0xE9);  // é
  ASSERT_NE(gi, 0u);
  EXPECT_NE(fonts.glyphIndex(false, 0x2019), 0u);  // ’
  EXPECT_DOUBLE_EQ(TextField::measurer().advance(f, "é"), fonts.advance(false, gi) * 40);
  f.bold = true;
  EXPECT_GT(TextField::measurer().advance(f, "mmm"),
            TextField::measurer().advance(TextFormat{.size = 40}, "mmm"));
}

// Counts clearly coloured pixels (far from the white background) within a
// stage rectangle.
int ink(const PixelBuffer& f, double x, double y, double w, double h) {
  int n = 0;
  for (int py = static_cast<int>(y * 2); py < static_cast<int>((y + h) * 2); ++py)
    for (int px = static_cast<int>(x * 2); px < static_cast<int>((x + w) * 2); ++px) {
      const std::uint32_t p = f.getPixel32(px, py);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160) ++n;
    }
  return n;
}

TEST_F(RenderTest, AccentsAndApostrophesAreDrawn) {
  TextFormat format;
  format.size = 30;
  format.color = 0x000000;
  auto field = std::make_shared<TextField>();
  field->setFormat(format);
  field->setAutoSize(AutoSize::Left);
  field->setText("E");
  stage.addChild(field);
  const double top = field->lineHeight() * 0.18;  // above the capitals, below the line's top
  const int plain = ink(frame(), 0, 0, 40, top + 2);
  field->setText("É");
  const int accented = ink(frame(), 0, 0, 40, top + 2);
  EXPECT_GT(accented, plain + 4);
  field->setText("’");
  EXPECT_GT(ink(frame(), 0, 0, 40, 40), 4);
}

TEST_F(RenderTest, TextTakesItsFormatColourAndTheFocusedFieldShowsItsCaret) {
  TextFormat format;
  format.size = 40;
  format.color = 0x0000FF;
  auto field = std::make_shared<TextField>();
  field->setFormat(format);
  field->setWidth(90);
  field->setHeight(60);
  field->setText("H");
  field->editable = true;
  stage.addChild(field);
  PixelBuffer f = frame();
  // The darkest pixel of the glyph is the format colour.
  std::uint32_t darkest = 0xFFFFFFFF;
  for (std::uint32_t p : f.pixels())
    if ((p & 0xFF00FF) != 0xFF00FF || ((p >> 16) & 0xFF) < ((darkest >> 16) & 0xFF))
      darkest = std::min(darkest, p);
  EXPECT_TRUE(near(darkest, 0xFF0000FF, 8));

  // The caret sits before the H, in the gutter.
  const double caretX = field->caretPosition().x;
  EXPECT_EQ(ink(f, caretX - 0.75, 5, 1.5, 30), 0);
  stage.setFocus(field);
  f = frame();
  EXPECT_GT(ink(f, caretX - 0.75, 5, 1.5, 30), 20);
}

// --- filters ---

struct FilterCase {
  const char* name;
  Filter filter;
  // Stage points around a 40 x 40 red square at (30, 30), and what each shows.
  Point outsideRight, outsideLeft, insideEdge, centre;
  enum Expect { Background, Red, Tinted, Dark, NotRed } right, left, edge, middle;
};

const FilterCase kFilterCases[] = {
    {"blur",
     BlurFilter{10, 10, 2},
     {72, 50},
     {28, 50},
     {31, 50},
     {50, 50},
     FilterCase::Tinted,
     FilterCase::Tinted,
     FilterCase::Tinted,
     FilterCase::Red},
    {"glow",
     GlowFilter{0x00FF00, 1, 8, 8, 2, 1, false, false},
     {72, 50},
     {28, 50},
     {31, 50},
     {50, 50},
     FilterCase::NotRed,
     FilterCase::NotRed,
     FilterCase::Red,
     FilterCase::Red},
    {"dropShadow",
     DropShadowFilter{8, 0, 0x000000, 1, 2, 2, 1, 1, false, false, false},
     {75, 50},
     {27, 50},
     {31, 50},
     {50, 50},
     FilterCase::Dark,
     FilterCase::Background,
     FilterCase::Red,
     FilterCase::Red},
    {"innerShadow",
     DropShadowFilter{6, 0, 0x000000, 1, 2, 2, 1, 1, true, false, false},
     {75, 50},
     {27, 50},
     {32, 50},
     {50, 50},
     FilterCase::Background,
     FilterCase::Background,
     FilterCase::Dark,
     FilterCase::Red},
    {"knockoutGlow",
     GlowFilter{0x00FF00, 1, 8, 8, 2, 1, false, true},
     {72, 50},
     {28, 50},
     {50, 50},
     {50, 50},
     FilterCase::NotRed,
     FilterCase::NotRed,
     FilterCase::Background,
     FilterCase::Background},
    {"hiddenObjectShadow",
     DropShadowFilter{8, 0, 0x000000, 1, 2, 2, 1, 1, false, false, true},
     {75, 50},
     {27, 50},
     {50, 50},
     {33, 50},
     FilterCase::Dark,
     FilterCase::Background,
     FilterCase::Dark,
     FilterCase::Background},
};

::testing::AssertionResult shows(std::uint32_t p, FilterCase::Expect e) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  bool ok = false;
  switch (e) {
    case FilterCase::Background:
      ok = p == 0xFFFFFFFF;
      break;
    case FilterCase::Red:
      ok = r > 240 && g < 16 && b < 16;
      break;
    case FilterCase::Tinted:
      ok = r > 200 && g < 245 && g > 10;
      break;
    case FilterCase::Dark:
      ok = r < 160 && g < 160 && b < 160;
      break;
    case FilterCase::NotRed:
      ok = g > r - 10 && p != 0xFFFFFFFF;
      break;
  }
  return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "0x" << hex(p);
}

class FilterTest : public RenderTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, FilterShapesThePicture) {
  const FilterCase& c = GetParam();
  auto square = rect(0, 0, 40, 40, 0xFF0000);
  square->x = square->y = 30;
  square->filters = {c.filter};
  stage.addChild(square);
  const PixelBuffer f = frame();
  EXPECT_TRUE(shows(at(f, c.outsideRight.x, c.outsideRight.y), c.right)) << "right";
  EXPECT_TRUE(shows(at(f, c.outsideLeft.x, c.outsideLeft.y), c.left)) << "left";
  EXPECT_TRUE(shows(at(f, c.insideEdge.x, c.insideEdge.y), c.edge)) << "edge";
  EXPECT_TRUE(shows(at(f, c.centre.x, c.centre.y), c.middle)) << "centre";
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, FilteredPicturesAreKeptUntilSomethingUnderThemChanges) {
  auto group = std::make_shared<Node>();
  auto child = circle(50, 50, 20, 0x3366CC);
  group->addChild(child);
  group->filters = {GlowFilter{}};
  stage.addChild(group);
  frame();
  EXPECT_GT(renderer_->stats().offscreenPasses, 0);
  frame();
  EXPECT_EQ(renderer_->stats().offscreenPasses, 0);
  child->x += 5;
  const PixelBuffer f = frame();
  EXPECT_GT(renderer_->stats().offscreenPasses, 0);
  EXPECT_TRUE(near(at(f, 55 + 15, 50), 0xFF3366CC));
}

// --- held tints on filtered pictures ---

// A disc with a soft rim, light above and dark below, as art sprites are.
std::shared_ptr<PixelBuffer> twoToneDisc(int size, std::uint32_t top, std::uint32_t bottom) {
  auto picture = std::make_shared<PixelBuffer>(size, size, true, 0);
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
      const auto a = static_cast<std::uint32_t>(std::clamp(r - 1.5 - d, 0.0, 1.0) * 255);
      picture->setPixel32(x, y, a << 24 | (y < size / 2 ? top : bottom));
    }
  return picture;
}

// Art pixels that can be made again, counting how often they were.
class DiscArt : public RasterNode {
 public:
  DiscArt() : pixels_(twoToneDisc(40, 0xF2B84B, 0x4A3222)) {
    pixels_->setRemake([this](PixelBuffer& buffer) {
      ++remade;
      buffer.refill(twoToneDisc(40, 0xF2B84B, 0x4A3222)->pixels());
      return true;
    });
  }
  Raster rasterAt(double) const override { return {pixels_, ownBounds()}; }
  Rect ownBounds() const override { return {0, 0, 20, 20}; }
  const PixelBuffer& pixels() const { return *pixels_; }
  int remade = 0;

 private:
  std::shared_ptr<PixelBuffer> pixels_;
};

struct FilteredTintCase {
  const char* name;
  ColorTransform transform;
  double alpha;
  enum Kind { ScaledBitmap, TurnedBitmap, Art } kind;
  // Whether filtering a tinted copy shows what the shader shows; where a
  // channel is cut at 0 or its alpha beside one that is not, it does not.
  bool copied;
};

class HeldFilteredTintTest : public RenderTest,
                             public ::testing::WithParamInterface<FilteredTintCase> {};

// The first frames draw through the shader; once the tint has held, the
// copy must look the same, however the picture is filtered.
TEST_P(HeldFilteredTintTest, LooksAsTheShaderDrewIt) {
  const FilteredTintCase& c = GetParam();
  std::shared_ptr<Node> node;
  std::shared_ptr<DiscArt> art;
  if (c.kind == FilteredTintCase::Art) {
    node = art = std::make_shared<DiscArt>();
    node->scaleX = node->scaleY = 2.3;
  } else {
    node = std::make_shared<Bitmap>(twoToneDisc(40, 0xF2B84B, 0x4A3222));
    node->scaleX = node->scaleY = 1.37;
    if (c.kind == FilteredTintCase::TurnedBitmap) node->rotation = 33;
  }
  node->x = 27.3;
  node->y = 21.6;
  node->colorTransform = c.transform;
  node->alpha = c.alpha;
  stage.addChild(node);
  const PixelBuffer first = frame();
  EXPECT_EQ(renderer_->stats().tintedCopies, 0);  // a new tint may be a fade's first step
  for (int n = 2; n <= 5; ++n) {
    const PixelBuffer later = frame();
    for (int y = 0; y < first.height(); ++y)
      for (int x = 0; x < first.width(); ++x)
        ASSERT_TRUE(near(later.getPixel32(x, y), first.getPixel32(x, y), 2))
            << "frame " << n << " at " << x << "," << y;
  }
  EXPECT_EQ(renderer_->stats().tintedCopies, c.copied ? 1 : 0);
  if (art) {
    // Tinting (or finding it would not filter true) drew the art once more
    // and let its pixels go again.
    EXPECT_TRUE(art->pixels().released());
    EXPECT_EQ(art->remade, 1);
  }
}

const FilteredTintCase kFilteredTints[] = {
    {"offsetsScaled", ColorTransform::offsets(10, -30, 10), 1, FilteredTintCase::ScaledBitmap,
     true},
    {"offsetsTurnedFading", ColorTransform::offsets(10, -30, 10), 0.6,
     FilteredTintCase::TurnedBitmap, true},
    {"tintAndOffsetsArt", make(0.6, 0.9, 1, 1, 30, 10, -20, 0), 1, FilteredTintCase::Art, true},
    // Blue: cut at alpha above (0x4B + 200), kept below (0x22 + 200).
    {"cutBesideKeptScaled", ColorTransform::offsets(0, 0, 200), 1, FilteredTintCase::ScaledBitmap,
     false},
    {"cutBesideKeptArt", ColorTransform::offsets(0, 0, 200), 1, FilteredTintCase::Art, false},
    // Red cut at 0 everywhere: filtering cut texels shows the cut.
    {"cutEverywhereTurned", ColorTransform::offsets(-255, 20, 0), 1, FilteredTintCase::TurnedBitmap,
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldFilteredTintTest, ::testing::ValuesIn(kFilteredTints),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, TintsChangingEveryFrameStayOnTheShader) {
  auto sprite = std::make_shared<Bitmap>(twoToneDisc(40, 0xF2B84B, 0x4A3222));
  sprite->scaleX = sprite->scaleY = 1.5;
  stage.addChild(sprite);
  for (int n = 0; n < 8; ++n) {
    sprite->colorTransform = ColorTransform::offsets(10.0 * n, 0, 0);
    frame();
    EXPECT_EQ(renderer_->stats().tintedCopies, 0) << n;
  }
}

// Copies take at most half the atlas: pictures no longer drawn give their
// room to the tints of those drawn now.
TEST_F(RenderTest, TintedCopiesMakeRoomByForgettingThoseUsedLongestAgo) {
  constexpr int kEach = 300;  // 128 x 128 copies: a set is over a quarter of the atlas
  auto picture = twoToneDisc(128, 0xF2B84B, 0x4A3222);
  std::vector<std::shared_ptr<Bitmap>> first, second;
  for (auto* set : {&first, &second})
    for (int i = 0; i < kEach; ++i) {
      auto sprite = std::make_shared<Bitmap>(picture);
      sprite->scaleX = sprite->scaleY = 0.5;
      const double red = (set == &first ? 0 : 0.5) + i / 1000.0;
      sprite->colorTransform = ColorTransform::offsets(red * 100, 10, 0);
      sprite->visible = set == &first;
      stage.addChild(sprite);
      set->push_back(sprite);
    }
  auto copiesOnceSettled = [&] {
    for (int n = 0; n < 20; ++n) frame();
    return renderer_->stats().tintedCopies;
  };
  EXPECT_EQ(copiesOnceSettled(), kEach);
  for (int i = 0; i < kEach; ++i) {
    first[static_cast<std::size_t>(i)]->visible = false;
    second[static_cast<std::size_t>(i)]->visible = true;
  }
  EXPECT_EQ(copiesOnceSettled(), kEach);
  // Both sets at once are more than the copies' share: the rest draw
  // through the shader.
  for (auto& sprite : first) sprite->visible = true;
  const int both = copiesOnceSettled();
  EXPECT_LT(both, 2 * kEach);
  EXPECT_GE(both, kEach);
}

}  // namespace
