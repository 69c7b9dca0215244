#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/geometry.h"
#include "engine/core/subscription.h"
#include "engine/display/shape.h"
#include "game/veiw/games/guess/guessChord/model/GuessChordModel.h"
#include "game/veiw/games/guess/guessChord/model/RotatorSettObj.h"

namespace game {

class RotatorBase;

// Whoever hosts the card board: told once, when the last pair is found.
class GuessChordHost {
 public:
  virtual ~GuessChordHost() = default;
  virtual void userWasWn() = 0;
};

// The pairs board: 36 cards whose faces together show the picture and whose
// backs carry six icons. The child turns two cards; equal icons fade away,
// others turn back. One transparent area above the cards takes every press.
class Slicer : public engine::Node {
 public:
  // The deck always holds this many icons, in pairs.
  static constexpr std::size_t DECK_SIZE = 36;
  static constexpr std::uint32_t ICON_KINDS = 6;
  static constexpr std::size_t SHUFFLE_EXTRA = 100;

  explicit Slicer(GuessChordHost& host);
  ~Slicer() override;

  // Deals and builds the board; input stays off until the host enables it.
  void toCreate();
  void toEnabled(bool on);
  void toDelete();

  // The icons for the cards, by card number: pairs shuffled with the game's
  // random source.
  static std::vector<std::uint32_t> dealDeck();
  // The band of `boundaries` that holds `v` (a boundary belongs to the band
  // before it); -1 outside every band.
  static int bandOf(const std::vector<double>& boundaries, double v);
  // The card under a point of the board, or null (a removed card, outside).
  std::shared_ptr<RotatorBase> cardAt(engine::Point p) const;

  // What a scenario dump shows of the board.
  nlohmann::json inspectorView() const;

  bool inputOn() const { return !input_.empty(); }
  std::uint32_t pairsFound() const { return pairsFound_; }
  bool winTold() const { return winTold_; }
  const std::shared_ptr<RotatorBase>& highlighted() const { return highlighted_; }
  const std::shared_ptr<engine::Node>& cardContainer() const { return cont_; }
  const std::shared_ptr<engine::Shape>& hitArea() const { return hitArea_; }

 private:
  void addCard(const std::shared_ptr<RotatorSettObj>& settObj, double x, double y);
  void buildBands(std::vector<double>& bands, std::uint32_t count, std::uint32_t size,
                  std::uint32_t total) const;
  void cardReady(const RotatorSettObj& settObj);
  void cardOpened();
  void pairTurned();
  void onPointerOver(engine::Point p);
  void onPointerMove(engine::Point p);
  void onPointerOut();
  void onPointerDown(engine::Point p);
  std::string stateName() const;

  GuessChordHost& host_;
  GuessChordModel& model_;
  std::shared_ptr<engine::Node> cont_;
  std::shared_ptr<engine::Shape> hitArea_;
  std::vector<bool> ready_;
  std::vector<std::shared_ptr<RotatorSettObj>> records_;  // every card's, removed ones too
  std::shared_ptr<RotatorBase> highlighted_, first_, second_;
  engine::SubscriptionBag input_;
  engine::SubscriptionBag cardSubs_;
  std::uint32_t pairsFound_ = 0;
  bool allReady_ = false;
  bool hostEnabled_ = false;
  bool turningBack_ = false;
  bool winTold_ = false;
};

}  // namespace game
