#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/assets/art_rasterizer.h"

namespace platform {

// Draws the game's SVG art with librsvg on cairo. rasterize() draws on the
// calling thread; submit() hands the work to a few worker threads (drawing
// is pure work on its own copy of the document), and poll() gives the
// results back on the game's thread.
class RsvgRasterizer : public engine::ArtRasterizer {
 public:
  // No workers: submitted work is drawn by poll() itself.
  explicit RsvgRasterizer(int workers = defaultWorkers());
  ~RsvgRasterizer() override;
  RsvgRasterizer(const RsvgRasterizer&) = delete;
  RsvgRasterizer& operator=(const RsvgRasterizer&) = delete;

  std::shared_ptr<engine::PixelBuffer> rasterize(const engine::ArtRequest& request) override;
  void submit(engine::ArtRequest request, Done done) override;
  void poll() override;
  std::size_t pending() const override;

  // Half the cores, at most four: the game's own thread and the renderer
  // keep the rest.
  static int defaultWorkers();

 private:
  struct Job {
    engine::ArtRequest request;
    Done done;
    std::shared_ptr<engine::PixelBuffer> pixels;
  };
  void work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<Job> finished_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform
