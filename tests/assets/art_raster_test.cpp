/*
 * Checks the test art from loading to drawn pixels, using the real SVG rasterizer. The fixture
 * loads one library, and the tests build clips or bitmaps from it, gather the art nodes in their
 * trees and look at the rasters for size, colour, ink and hits. One test compares a second
 * library, drawn by workers, with the fixture's pixel by pixel. The last lays every frame out on a
 * sheet, writes it as a PNG and reads it back through cairo.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_library.h"
#include "gallery/contact_sheet.h"
#include "platform/desktop/art/rsvg_rasterizer.h"

namespace {

using engine::ArtNode;

// The first piece of art in a clip's tree.
std::shared_ptr<ArtNode> firstArt(const engine::NodePtr& node) {
  // Depth first, a node before its children; null when the tree holds no art.
  if (auto art = std::dynamic_pointer_cast<ArtNode>(node)) return art;
  for (const auto& child : node->children())
    if (auto art = firstArt(child)) return art;
  return nullptr;
}

// Appends in tree order, a parent before its children, so the lists of two clips of the same
// symbol can be compared index by index.
void allArt(const engine::NodePtr& node, std::vector<std::shared_ptr<ArtNode>>& out) {
  if (auto art = std::dynamic_pointer_cast<ArtNode>(node)) out.push_back(art);
  for (const auto& child : node->children()) allArt(child, out);
}

// The raster pixel under a point of the node's coordinates.
std::uint32_t pixelAt(const engine::Raster& r, engine::Point local) {
  // Pixels per unit come from the raster itself, so the caller need not know its scale. With an
  // area that starts at -1 and is 22 wide, on 22 pixels, x = 5 falls in column 6. The point must
  // lie within the area: the cast cuts towards zero, so one just left of it would still read
  // column 0.
  const double sx = r.pixels->width() / r.area.width, sy = r.pixels->height() / r.area.height;
  return r.pixels->getPixel32(static_cast<int>((local.x - r.area.x) * sx),
                              static_cast<int>((local.y - r.area.y) * sy));
}

class TestArt : public ::testing::Test {
 protected:
  TestArt() {
    library.load(POMVALE_TEST_ART_DIR);
    // No workers here, unlike the pooled library below: the tests read a raster's pixels straight
    // after asking, without polling.
    library.setRasterizer(std::make_shared<platform::RsvgRasterizer>(0));
  }
  engine::AssetLibrary library;
};

TEST_F(TestArt, TheFamilyIsWholeAndHasWhatAnAnimalFigureNeeds) {
  // Compared with an empty list rather than tested for emptiness, so a failure prints the entries.
  EXPECT_EQ(library.validate(), std::vector<std::string>{});
  EXPECT_TRUE(library.verify("TestFigure", 1, {"head:sick", "head:eat"},
                             {"body.ins.d1", "body.ins.d2", "body.ins.d3", "body.ins.d4",
                              "head.leftEye.apple", "head.rightEye.apple", "head.leftCloseUp.ins",
                              "head.rightCloseUp.ins", "hit", "nameLabel"}));
  const auto head = library.info("TestFigure", "head");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->totalFrames - head->frameOf("eat"), 4);  // four chewing frames follow
  EXPECT_FALSE(library.info("TestBlink")->autoPlay);
  EXPECT_TRUE(library.info("TestBounce")->autoPlay);
  EXPECT_EQ(library.info("TestSwatch")->bitmapWidth, 8);
}

TEST_F(TestArt, EveryFrameOfEverySymbolDrawsSomething) {
  for (const auto& symbol : library.symbols()) {
    const int frames = library.info(symbol)->totalFrames;
    // Frames count from 1, so the last one is totalFrames itself.
    for (int f = 1; f <= frames; ++f) {
      SCOPED_TRACE(symbol + " frame " + std::to_string(f));
      auto clip = library.createClip(symbol);
      clip->gotoAndStop(f);
      std::vector<std::shared_ptr<ArtNode>> art;
      allArt(clip, art);
      std::size_t ink = 0;
      for (const auto& a : art) {
        const auto r = a->rasterAt(1);
        if (!r.pixels) continue;
        // Ink is any pixel whose alpha is not zero. It is summed over the whole frame, so one
        // blank piece passes as long as another draws.
        for (auto p : r.pixels->pixels()) ink += (p >> 24) != 0;
      }
      EXPECT_GT(ink, 0u);
    }
  }
}

TEST_F(TestArt, RastersHaveTheSizeAndColoursOfTheArtAtEachScale) {
  // TestSquares: a red square at (0, 0) and a blue one at (10, 0), 10 units each.
  auto art = firstArt(library.createClip("TestSquares"));
  ASSERT_TRUE(art);
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    const auto r = art->rasterAt(scale);
    ASSERT_TRUE(r.pixels);
    // The edge stays one pixel wide whatever the scale: 20 + 2 = 22 at scale 1, 40 + 2 = 42 at
    // scale 2.
    EXPECT_EQ(r.pixels->width(), 20 * scale + 2);  // a pixel of edge on each side
    EXPECT_EQ(r.pixels->height(), 10 * scale + 2);
    EXPECT_EQ(pixelAt(r, {5, 5}), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(r, {0.5, 9.5}), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(r, {15, 5}), 0xFF0000FFu);
    // Close to the corner on purpose: at scale 2 this is 39.2 pixels across and 0.8 down from the
    // art's own corner, its last column and first row, so a shift of one pixel would show.
    EXPECT_EQ(pixelAt(r, {19.6, 0.4}), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(r, {-0.5, 5}) >> 24, 0u);
    EXPECT_EQ(pixelAt(r, {10, 10.5}) >> 24, 0u);
  }
}

TEST_F(TestArt, BitmapsAreDrawnAtOneUnitPerPixel) {
  auto swatch = library.createBitmapData("TestSwatch");
  ASSERT_EQ(swatch->width(), 8);
  ASSERT_EQ(swatch->height(), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      // Exact colours right up to x = 4: no blended column between the halves, and no empty edge
      // such as rasterAt adds.
      EXPECT_EQ(swatch->getPixel32(x, y), x < 4 ? 0xFFFF0000u : 0xFF0000FFu);
    }
}

TEST_F(TestArt, ArtTakesThePointerWhereItHasInkOnly) {
  // The eye's white is a circle of radius 20 (and its outline) about (0, 0).
  auto eye = library.createClip("TestEye");
  auto white = firstArt(eye);
  ASSERT_TRUE(white);
  EXPECT_TRUE(white->hitsOwnContent({0, 0}));
  // Beyond the fill's radius of 20, so only the outline can take this hit. The corner point below
  // is about 26.9 from the centre, outside the circle though within its box.
  EXPECT_TRUE(white->hitsOwnContent({0, 21}));
  EXPECT_FALSE(white->hitsOwnContent({19, 19}));  // a corner of its box
}

TEST_F(TestArt, WorkersDrawWhatTheGameThreadWould) {
  engine::AssetLibrary pooled(POMVALE_TEST_ART_DIR);
  pooled.setRasterizer(std::make_shared<platform::RsvgRasterizer>(2));
  // The scale must be the one asked for below, or the prepared rasters would not be the ones
  // compared.
  pooled.prepare({"TestHead"}, 1.5);
  EXPECT_GT(pooled.pendingRasters(), 0u);
  // Waits for the workers (not a timing check: the deadline only stops a hang).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (pooled.pendingRasters() > 0 && std::chrono::steady_clock::now() < deadline) {
    pooled.poll();
    std::this_thread::yield();
  }
  ASSERT_EQ(pooled.pendingRasters(), 0u);
  // Read before any rasterAt call, so that a raster drawn again on demand below would raise the
  // count and fail the last check.
  const auto made = pooled.cache().stats().rasterized;

  auto here = library.createClip("TestHead");
  auto there = pooled.createClip("TestHead");
  std::vector<std::shared_ptr<ArtNode>> a, b;
  allArt(here, a);
  allArt(there, b);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ra = a[i]->rasterAt(1.5), rb = b[i]->rasterAt(1.5);
    ASSERT_TRUE(ra.pixels && rb.pixels);
    EXPECT_EQ(ra.pixels->pixels(), rb.pixels->pixels());
  }
  EXPECT_EQ(pooled.cache().stats().rasterized, made);  // all were ready
}

TEST_F(TestArt, TheGalleryShowsEveryFrameOfEverySymbol) {
  gallery::SheetOptions options;
  options.cellSize = 120;
  options.columns = 5;
  const auto sheet = gallery::layOut(library, options);
  std::size_t frames = 0;
  for (const auto& s : library.symbols()) frames += library.info(s)->totalFrames;
  ASSERT_EQ(sheet.cells.size(), frames);

  // The process id keeps test runs going on at the same time from writing the same file.
  const auto path = (std::filesystem::temp_directory_path() /
                     ("pomvale_gallery_" + std::to_string(::getpid()) + ".png"))
                        .string();
  ASSERT_TRUE(gallery::renderSheet(library, sheet, options, path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  // Removed before the checks, so a failed one leaves no file behind; the surface already holds
  // the pixels in memory. Cairo reports a failed read through the surface's status, not by a null
  // pointer.
  std::filesystem::remove(path);
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), sheet.width);
  EXPECT_EQ(cairo_image_surface_get_height(png), sheet.height);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  // The backdrop is light and grey; the art is dark or coloured.
  for (const auto& cell : sheet.cells) {
    SCOPED_TRACE(cell.symbol + " frame " + std::to_string(cell.frame));
    int art = 0;
    for (int y = static_cast<int>(cell.area.y); y < cell.area.bottom(); ++y)
      for (int x = static_cast<int>(cell.area.x); x < cell.area.right(); ++x) {
        // Stride is in bytes and may exceed four times the width, so the row is found before the
        // cast to whole pixels.
        const auto p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        // Adds one for a pixel that is coloured or dark. Red (255, 0, 0) has a spread of 255 and
        // counts, black counts by its brightest channel of 0, and a grey of 200 has no spread and
        // is too bright, so it does not.
        art += hi - lo > 60 || hi < 120;
      }
    EXPECT_GT(art, 20);
  }
  cairo_surface_destroy(png);
}

}  // namespace
