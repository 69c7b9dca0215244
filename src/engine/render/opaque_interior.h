#pragma once

// Screens stack full-canvas layers (sky, mountains, grounds) whose art is
// opaque over most of its area but not at its edges: the big opaque part
// of a picture still hides what lies under it.

#include <cstdint>
#include <unordered_map>

#include "engine/display/pixel_buffer.h"
#include "engine/render/image.h"

namespace engine::render {

// The largest rectangle of wholly opaque pixels in the buffer; empty when
// there is none.
IRect largestOpaqueRect(const PixelBuffer& buffer);

// Each big picture's opaque interior, found once for each version of its
// pixels that is shown on more than one frame. Pictures that keep changing
// (video, drawing) are not searched again: they would cost a search on
// every frame.
class OpaqueInteriors {
 public:
  static constexpr long long kLeastTexels = 128 * 128;
  static constexpr int kMostSearches = 3;

  // In the buffer's pixels; empty when none is known. Frames count from 1.
  IRect of(const PixelBuffer& buffer, std::uint64_t frame);
  // Forgets the pictures not asked about since `frame`.
  void purge(std::uint64_t frame);

 private:
  struct Entry {
    std::uint64_t version = 0;
    std::uint64_t seenSince = 0;  // the first frame of this version
    bool searched = false;
    int searches = 0;
    IRect interior;
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<std::uint64_t, Entry> entries_;  // by buffer serial
};

}  // namespace engine::render
