#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/pixel_buffer.h"

namespace game {

class RotatorBase;

// The card game's shared state: the host leaves its settings here, the board
// keeps its cards and hit bands here. One instance for the whole application;
// it outlives every game.
class GuessChordModel {
  // Only getInstance can make the one instance.
  class SingletonEnforce {
    friend class GuessChordModel;
    SingletonEnforce() = default;
  };

 public:
  explicit GuessChordModel(SingletonEnforce) {}
  GuessChordModel(const GuessChordModel&) = delete;
  GuessChordModel& operator=(const GuessChordModel&) = delete;

  static GuessChordModel& getInstance();

  std::shared_ptr<engine::PixelBuffer> slicePic;  // the picture the faces are cut from
  std::uint32_t sliceStr = 6;                     // rows
  std::uint32_t sliceStb = 6;                     // columns
  std::uint32_t sliceWidth = 100;
  std::uint32_t sliceHeight = 100;
  std::uint32_t sliceDelta = 4;   // gap between cards, and around the outer ones
  double rotationDuration = 0.5;  // seconds per turn

  // Cards by number; a removed card leaves an empty entry.
  std::vector<std::shared_ptr<RotatorBase>> arSlice;
  // Hit-test band boundaries, ascending, from 0 to the board's size.
  std::vector<double> arMousePressX;
  std::vector<double> arMousePressY;

  // The board's size for the current settings: every card plus a gap on each side.
  std::uint32_t boardWidth() const { return sliceStb * sliceWidth + (sliceStb + 1) * sliceDelta; }
  std::uint32_t boardHeight() const { return sliceStr * sliceHeight + (sliceStr + 1) * sliceDelta; }
};

}  // namespace game
