/*
 * Turns SVG text into straight-alpha pixels, either at once or through a queue of jobs. A
 * submitted job goes from queue_ to a worker, then to finished_, and its done callback runs only
 * inside poll(), on the thread that calls it. One mutex guards both lists, the busy count and the
 * stop flag, while drawing and callbacks run with the mutex released.
 */
#include "platform/desktop/art/rsvg_rasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// These deleters let unique_ptr free the C objects on each early return of rasterize().
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct ErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};

// Takes ownership of the error and frees it after printing; a null error is allowed.
void complain(const char* what, GError* error) {
  std::unique_ptr<GError, ErrorDeleter> owned(error);
  std::fprintf(stderr, "art: %s: %s\n", what, error ? error->message : "unknown error");
}

// Cairo keeps premultiplied native-endian ARGB; the engine wants it straight.
void copyUnpremultiplied(cairo_surface_t* surface, engine::PixelBuffer& out) {
  // Cairo may still hold back drawing, so it must be flushed before its memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is in bytes and may exceed four times the width, so each row is found through it.
  const int stride = cairo_image_surface_get_stride(surface);
  auto& pixels = out.mutablePixels();
  for (int y = 0; y < out.height(); ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < out.width(); ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      std::uint32_t v = 0;
      // Opaque pixels are the same in both forms, and fully transparent ones stay 0, which also
      // keeps the division below from dividing by zero.
      if (a == 255) {
        v = p;
      } else if (a != 0) {
        // Adding a / 2 rounds to the nearest value: a stored 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. The cap keeps a rounded result within one byte.
        const auto un = [a](std::uint32_t c) {
          return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
        };
        v = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
      }
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width()) +
             static_cast<std::size_t>(x)] = v;
    }
  }
}

}  // namespace

int RsvgRasterizer::defaultWorkers() {
  // The count may be reported as 0 when unknown, and the lower bound still gives one worker. Six
  // cores give 3, sixteen give 4.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores / 2, 1u, 4u));
}

RsvgRasterizer::RsvgRasterizer(int workers) {
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

RsvgRasterizer::~RsvgRasterizer() {
  {
    // The flag is set under the lock so that a worker between its check and its sleep cannot miss
    // the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();  // nobody is left to hear about it
  }
  wake_.notify_all();
  // A worker in the middle of a drawing finishes it first; that result is dropped without a call
  // to its done.
  for (auto& t : workers_) t.join();
}

std::shared_ptr<engine::PixelBuffer> RsvgRasterizer::rasterize(const engine::ArtRequest& request) {
  // Null is the answer to every failure here, so callers of rasterize() and done callbacks must
  // expect it.
  if (request.width <= 0 || request.height <= 0) return nullptr;
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, HandleDeleter> handle(rsvg_handle_new_from_data(
      reinterpret_cast<const guint8*>(request.svg.data()), request.svg.size(), &error));
  if (!handle) {
    complain("the art cannot be read", error);
    return nullptr;
  }
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, request.width, request.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "art: no %d x %d picture can be made\n", request.width, request.height);
    return nullptr;
  }
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  const RsvgRectangle viewport{0, 0, static_cast<double>(request.width),
                               static_cast<double>(request.height)};
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
    complain("the art cannot be drawn", error);
    return nullptr;
  }
  auto out = std::make_shared<engine::PixelBuffer>(request.width, request.height, true, 0);
  copyUnpremultiplied(surface.get(), *out);
  return out;
}

void RsvgRasterizer::submit(engine::ArtRequest request, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Job{std::move(request), std::move(done), nullptr});
  }
  wake_.notify_one();
}

void RsvgRasterizer::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over jobs still queued.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Raised under the same lock as the pop, so pending() does not lose sight of the job between
      // the two.
      ++busy_;
    }
    job.pixels = rasterize(job.request);
    // Only the pixels are needed from here on, so the text does not take up memory while the job
    // waits for poll().
    job.request.svg.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    --busy_;
    finished_.push_back(std::move(job));
  }
}

void RsvgRasterizer::poll() {
  std::vector<Job> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With no workers the jobs keep their order of submission; with several they come back in the
    // order they were finished.
    if (workers_.empty())
      while (!queue_.empty()) {
        finished_.push_back(std::move(queue_.front()));
        queue_.pop_front();
        finished_.back().pixels = nullptr;
      }
    // The results are taken out under the lock and told after it is released, so a done callback
    // may call submit() without a deadlock.
    ready.swap(finished_);
  }
  for (auto& job : ready) {
    // Without workers the drawing happens here, on the caller's thread.
    if (workers_.empty()) job.pixels = rasterize(job.request);
    job.done(std::move(job.pixels));
  }
}

std::size_t RsvgRasterizer::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Two queued, one being drawn and three finished make 6. Jobs that poll() has taken out no
  // longer count, even before their done has run.
  return queue_.size() + busy_ + finished_.size();
}

}  // namespace platform
