#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/pixel_buffer.h"
#include "game/veiw/games/guess/guessChord/GuessChordSettings.h"
#include "game/veiw/games/guess/guessChord/Slicer.h"
#include "game/veiw/games/guess/guessChord/events/SlicerEvent.h"
#include "game/veiw/games/guess/guessChord/model/GuessChordModel.h"
#include "game/veiw/games/guess/guessChord/rotator/RotatorBase.h"
#include "support/engine_fixture.h"

namespace test {

// A picture whose every pixel tells where it was taken from: red and green
// carry x, blue carries y (all below 256 * 4), so a slice shows its source.
inline std::shared_ptr<engine::PixelBuffer> coordinatePicture(int w, int h) {
  auto pic = std::make_shared<engine::PixelBuffer>(w, h, false, 0xFF000000);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pic->setPixel32(x, y,
                      0xFF000000u | (std::uint32_t(x >> 8) << 16) | (std::uint32_t(x & 0xFF) << 8) |
                          std::uint32_t(y / 4));
  return pic;
}
inline int pictureX(std::uint32_t argb) {
  return static_cast<int>(((argb >> 16) & 0xFF) << 8 | ((argb >> 8) & 0xFF));
}

// The host's board on a stage, the picture made of coordinates, the virtual clock.
class CardsTest : public EngineTest, public game::GuessChordHost {
 protected:
  CardsTest() {
    game::configureGuessChordModel();
    model().slicePic = coordinatePicture(628, 628);
  }
  ~CardsTest() override {
    if (slicer) {
      slicer->toDelete();
      stage->removeChild(slicer.get());
    }
  }

  static game::GuessChordModel& model() { return game::GuessChordModel::getInstance(); }
  void userWasWn() override { ++wins; }

  void waitMs(double ms) {
    for (double left = ms; left > 0; left -= 10) clock().advance(std::min(left, 10.0));
  }
  // A board dealt, built and handed to the child, as the host does it.
  game::Slicer& openBoard() {
    slicer = std::make_shared<game::Slicer>(*this);
    stage->addChild(slicer);
    created += slicer->on(game::SlicerEvent::SLICER_CREATE_COMPLETE, [this](engine::Event&) {
      ++createCompletes;
      slicer->toEnabled(true);
    });
    slicer->toCreate();
    waitMs(1250);
    return *slicer;
  }
  std::shared_ptr<game::RotatorBase> card(std::size_t n) const { return cards[n]; }
  // The centre of card n on the stage (the board stands at the stage's origin).
  static engine::Point centreOf(std::size_t n) {
    return {54.0 + 104 * double(n % 6), 54.0 + 104 * double(n / 6)};
  }
  void press(engine::Point p) {
    stage->pointerMove(p);
    stage->pointerDown(p);
    stage->pointerUp(p);
  }
  void press(std::size_t n) { press(centreOf(n)); }
  void turnOver() { waitMs(520); }
  // Two cards of the board with the same icon, and one with another.
  struct Trio {
    std::size_t a, b, other;
  };
  Trio findTrio() const {
    for (std::size_t i = 0; i < 36; ++i)
      for (std::size_t j = i + 1; j < 36; ++j)
        if (icon(i) == icon(j))
          for (std::size_t k = 0; k < 36; ++k)
            if (icon(k) != icon(i)) return {i, j, k};
    ADD_FAILURE() << "no pair and odd one on the board";
    return {0, 1, 2};
  }
  std::uint32_t icon(std::size_t n) const { return cards[n]->settObj()->picType; }
  std::string sost(std::size_t n) const { return cards[n]->settObj()->sost; }
  // The cards as dealt (the model's list empties as pairs are found).
  void keepCards() { cards = model().arSlice; }

  std::shared_ptr<game::Slicer> slicer;
  std::vector<std::shared_ptr<game::RotatorBase>> cards;
  engine::SubscriptionBag created;
  int createCompletes = 0;
  int wins = 0;
};

}  // namespace test
