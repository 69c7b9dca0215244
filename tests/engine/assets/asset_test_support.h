#pragma once

#include <deque>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/art_rasterizer.h"
#include "engine/assets/asset_library.h"
#include "support/engine_fixture.h"

namespace test {

// A rasteriser that paints every request in one colour and remembers what
// it was asked. Asynchronous, it only works when polled, as a browser would.
class RecordingRasterizer : public engine::ArtRasterizer {
 public:
  explicit RecordingRasterizer(bool async = false, std::uint32_t argb = 0xFF336699)
      : async_(async), argb_(argb) {}

  bool canRasterizeNow() const override { return !async_; }
  std::shared_ptr<engine::PixelBuffer> rasterize(const engine::ArtRequest& r) override {
    requests.push_back(r);
    return std::make_shared<engine::PixelBuffer>(r.width, r.height, true, argb_);
  }
  void submit(engine::ArtRequest r, Done done) override {
    if (!async_) return done(rasterize(r));
    queue_.emplace_back(std::move(r), std::move(done));
  }
  void poll() override {
    auto ready = std::move(queue_);
    queue_.clear();
    for (auto& [r, done] : ready) done(rasterize(r));
  }
  std::size_t pending() const override { return queue_.size(); }

  std::vector<engine::ArtRequest> requests;

 private:
  bool async_;
  std::uint32_t argb_;
  std::deque<std::pair<engine::ArtRequest, Done>> queue_;
};

class AssetTest : public EngineTest {
 protected:
  // Adds a file made of the given SVG body.
  void add(const std::string& body, const std::string& file = "test.svg") {
    ASSERT_TRUE(library.addDocument(file, wrap(body)));
  }
  static std::string wrap(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\">" +
           body + "</svg>";
  }
  std::shared_ptr<engine::Clip> clip(const std::string& symbol) {
    auto c = library.createClip(symbol);
    c->stop();
    return c;
  }

  engine::AssetLibrary library;
};

// Loads the game's art files into `own` without the rest of the art, as they
// are on disk: each must follow the art convention without leaning on another.
inline void loadOnTheirOwn(engine::AssetLibrary& own, std::span<const char* const> files) {
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::ifstream in(std::string(POMVALE_ART_DIR) + "/" + file);
    ASSERT_TRUE(in) << "missing";
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(own.addDocument(file, text.str()));
  }
  EXPECT_EQ(own.validate(), std::vector<std::string>{});
}

}  // namespace test
