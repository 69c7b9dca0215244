/*
 * Plays the pairs board: a pointer position over one transparent shape is turned into a column and
 * a row by two band tables, and these pick the card to highlight or turn. A press shuts input off,
 * and the card's own events bring control back, either to wait for a second card or to compare the
 * two icons. Cards and bands live in the shared GuessChordModel, so its settings must be in place
 * before toCreate, and toDelete has to empty the card list again. Input first opens when the host
 * calls toEnabled(true).
 */
#include "game/veiw/games/guess/guessChord/Slicer.h"

#include <algorithm>

#include "engine/core/context.h"
#include "game/NumberRules.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/veiw/games/guess/guessChord/events/RotatorEvent.h"
#include "game/veiw/games/guess/guessChord/events/SlicerEvent.h"
#include "game/veiw/games/guess/guessChord/rotator/RotatorBase.h"

namespace game {

namespace {

std::size_t randomIndex(std::size_t count) {
  // The cast drops the fraction: a draw of 0.5 over 36 gives 18. The index stays in range as long
  // as next() is below 1.
  return static_cast<std::size_t>(engine::Context::current().random().next() *
                                  static_cast<double>(count));
}

void playSound(const char* id) {
  if (auto& sound = PomvaleModel::getInstance().sound) sound->playSound(id);
}

double half(std::uint32_t size) {
  return roundHalfUp(size / 2.0);
}

}  // namespace

Slicer::Slicer(GuessChordHost& host) : host_(host), model_(GuessChordModel::getInstance()) {
  name = "slicer";
}

Slicer::~Slicer() = default;

std::vector<std::uint32_t> Slicer::dealDeck() {
  std::vector<std::uint32_t> deck(DECK_SIZE);
  const std::size_t pairs = DECK_SIZE / 2;
  // The icon of each pair is drawn independently, so one icon may land on four or more cards and
  // another on none. Its count is even in every case, which is what lets the board be cleared.
  for (std::size_t i = 0; i < pairs; ++i)
    deck[i] = deck[i + pairs] = static_cast<std::uint32_t>(randomIndex(ICON_KINDS));
  // Makes 136 moves, each taking one icon out and putting it back elsewhere, so the pairs survive
  // the shuffle. After the erase 35 icons remain, which makes 0 to 35 valid places to insert.
  for (std::size_t n = 0; n < SHUFFLE_EXTRA + DECK_SIZE; ++n) {
    const std::size_t from = randomIndex(DECK_SIZE);
    const std::uint32_t icon = deck[from];
    deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(from));
    const std::size_t to = randomIndex(DECK_SIZE);  // the last index puts it at the end
    deck.insert(deck.begin() + static_cast<std::ptrdiff_t>(to), icon);
  }
  return deck;
}

// Puts each inner boundary in the middle of a gap, so no dead strip lies between cards. With 6
// cards of 100 and gaps of 4 the first card spans 4 to 104 and the next starts at 108; the
// boundaries are 0, 106, 210, 314, 418, 522 and 628.
void Slicer::buildBands(std::vector<double>& bands, std::uint32_t count, std::uint32_t size,
                        std::uint32_t total) const {
  bands = {0};
  for (std::uint32_t k = 1; k < count; ++k)
    bands.push_back(k * (size + model_.sliceDelta) + half(model_.sliceDelta));
  bands.push_back(total);
}

void Slicer::toCreate() {
  const std::uint32_t rows = model_.sliceStr, cols = model_.sliceStb;
  const std::uint32_t w = model_.sliceWidth, h = model_.sliceHeight, g = model_.sliceDelta;
  model_.arMousePressX.clear();
  model_.arMousePressY.clear();
  model_.arSlice.clear();
  // Sized for the whole board before the first card is added. cardReady takes the board as
  // complete when every entry is true, so a list that grew card by card could report too early.
  ready_.assign(static_cast<std::size_t>(rows) * cols, false);
  records_.clear();
  pairsFound_ = 0;
  allReady_ = hostEnabled_ = turningBack_ = winTold_ = false;

  cont_ = std::make_shared<engine::Node>();
  cont_->name = "cards";
  cont_->mouseEnabled = cont_->mouseChildren = false;
  addChild(cont_);

  const std::uint32_t boardW = model_.boardWidth(), boardH = model_.boardHeight();
  hitArea_ = std::make_shared<engine::Shape>();
  hitArea_->name = "hitArea";
  hitArea_->graphics().beginFill(0x000000);
  hitArea_->graphics().drawRect(0, 0, boardW, boardH);
  hitArea_->graphics().endFill();
  hitArea_->alpha = 0;  // never drawn, still hit
  addChild(hitArea_);

  const auto deck = dealDeck();
  std::uint32_t n = 0;
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::uint32_t col = 0; col < cols; ++col, ++n) {
      auto settObj = std::make_shared<RotatorSettObj>();
      settObj->rotatorWidth = w;
      settObj->rotatorHeight = h;
      settObj->rotationDuration = model_.rotationDuration;
      settObj->sost = RotatorSettObj::SOST_CLOSE;
      settObj->str = row;
      settObj->stb = col;
      settObj->num = n;
      // Boards larger than the deck reuse it from the start; only the host's
      // 6 by 6 board is played.
      settObj->picType = deck[n % deck.size()];
      // The position is the card's centre, since a card turns about its own origin. With cards of
      // 100 and gaps of 4, column 0 sits at 54 and column 1 at 158.
      addCard(settObj, g + half(w) + col * (w + g), g + half(h) + row * (h + g));
    }
  }
  buildBands(model_.arMousePressX, cols, w, boardW);
  buildBands(model_.arMousePressY, rows, h, boardH);
}

void Slicer::addCard(const std::shared_ptr<RotatorSettObj>& settObj, double x, double y) {
  auto card = std::make_shared<RotatorBase>(settObj);
  card->name = "card" + std::to_string(settObj->num);
  // Listeners go on before toCreate below, so a card that reports during its creation is still
  // counted.
  cardSubs_ += card->on<RotatorEvent>(RotatorEvent::ROTATION_CREATE_COMPLETE,
                                      [this](RotatorEvent& e) { cardReady(*e.settObj); });
  cardSubs_ += card->on<RotatorEvent>(RotatorEvent::ROTATION_COMPLETE,
                                      [this](RotatorEvent&) { cardOpened(); });
  // Both cards of a mismatched pair report here, and the first report already reopens input. The
  // second repeats the same steps without doubling the handlers, because toEnabled starts by
  // clearing them.
  cardSubs_ += card->on<RotatorEvent>(RotatorEvent::ROTATION_BACK_COMPLETE, [this](RotatorEvent&) {
    turningBack_ = false;
    toEnabled(true);
  });
  cardSubs_ += card->on(RotatorEvent::DELETE_VIZ_COMPLETE, [](engine::Event&) {});
  card->x = x;
  card->y = y;
  card->toCreate();
  cont_->addChild(card);
  model_.arSlice.push_back(card);
  records_.push_back(settObj);
}

void Slicer::cardReady(const RotatorSettObj& settObj) {
  if (settObj.num < ready_.size()) ready_[settObj.num] = true;
  // The allReady_ check keeps a repeated card report from announcing the board twice.
  if (allReady_ || !std::all_of(ready_.begin(), ready_.end(), [](bool r) { return r; })) return;
  allReady_ = true;
  dispatch(SlicerEvent(SlicerEvent::SLICER_CREATE_COMPLETE, true));
}

void Slicer::toEnabled(bool on) {
  input_.clear();
  if (!on || !hitArea_) return;
  // Set once and kept when input is switched off later, so stateName can tell a board still
  // waiting for its host from one in the middle of a turn.
  hostEnabled_ = true;
  input_ += hitArea_->onPointer(engine::events::kPointerOver,
                                [this](engine::PointerEvent& e) { onPointerOver(e.local()); });
  input_ += hitArea_->onPointer(engine::events::kPointerOut,
                                [this](engine::PointerEvent&) { onPointerOut(); });
  input_ += hitArea_->onPointer(engine::events::kPointerDown,
                                [this](engine::PointerEvent& e) { onPointerDown(e.local()); });
  input_ += hitArea_->onPointer(engine::events::kPointerMove,
                                [this](engine::PointerEvent& e) { onPointerMove(e.local()); });
}

int Slicer::bandOf(const std::vector<double>& boundaries, double v) {
  // The lower bound is exclusive: with boundaries 0, 106, 210 a value of 106 gives 0, 106.5 gives
  // 1, and exactly 0 gives -1.
  for (std::size_t k = 0; k + 1 < boundaries.size(); ++k)
    if (boundaries[k] < v && v <= boundaries[k + 1]) return static_cast<int>(k);
  return -1;
}

std::shared_ptr<RotatorBase> Slicer::cardAt(engine::Point p) const {
  const int col = bandOf(model_.arMousePressX, p.x);
  const int row = bandOf(model_.arMousePressY, p.y);
  if (col < 0 || row < 0) return nullptr;
  // Matches the numbering used in toCreate: row 2, column 3 of a six-column board is card 15. The
  // entry of a matched card is empty, so its place gives null.
  const std::size_t n = static_cast<std::size_t>(row) * model_.sliceStb + col;
  return n < model_.arSlice.size() ? model_.arSlice[n] : nullptr;
}

void Slicer::onPointerOver(engine::Point p) {
  auto card = cardAt(p);
  if (!card) return;
  if (highlighted_ && highlighted_ != card) highlighted_->toMouseOut();
  card->toMouseOver();
  highlighted_ = card;
}

void Slicer::onPointerMove(engine::Point p) {
  auto card = cardAt(p);
  // Moves an existing highlight but never starts one. Over an emptied place the previous card
  // stays lit.
  if (!card || !highlighted_ || card == highlighted_) return;
  highlighted_->toMouseOut();
  card->toMouseOver();
  highlighted_ = card;
}

void Slicer::onPointerOut() {
  if (highlighted_) highlighted_->toMouseOut();
  highlighted_.reset();
}

void Slicer::onPointerDown(engine::Point p) {
  auto card = cardAt(p);
  // A card that is open or turning is refused, so the first card of a pair cannot be picked again
  // as its second.
  if (!card || card->settObj()->sost != RotatorSettObj::SOST_CLOSE) return;
  playSound(PomvaleSound::CARD_TURN);
  card->toRotate(true);
  (first_ ? second_ : first_) = card;
  // Input stays off for the whole turn; cardOpened or the turn back switches it on again.
  toEnabled(false);
}

void Slicer::cardOpened() {
  if (first_ && second_) {
    pairTurned();
  } else {
    toEnabled(true);
  }
}

void Slicer::pairTurned() {
  // Both slots are emptied before anything else happens, so the next press counts as the first
  // card of a new pair.
  const auto first = std::exchange(first_, nullptr);
  const auto second = std::exchange(second_, nullptr);
  if (first->settObj()->picType != second->settObj()->picType) {
    playSound(PomvaleSound::CARD_MISMATCH);
    turningBack_ = true;
    first->toRotate(false);
    second->toRotate(false);
    return;
  }
  playSound(PomvaleSound::CARD_MATCH);
  for (const auto& card : {first, second}) {
    // Emptying the entry at once makes cardAt ignore the card while it is still fading. The local
    // pointers keep it alive through this loop.
    auto& entry = model_.arSlice[card->settObj()->num];
    entry.reset();
    card->toDeleteViz();
  }
  ++pairsFound_;
  const bool cleared = std::all_of(model_.arSlice.begin(), model_.arSlice.end(),
                                   [](const auto& card) { return card == nullptr; });
  if (!cleared) {
    toEnabled(true);
    return;
  }
  // Input is not switched on again here, so the finished board takes no more presses.
  winTold_ = true;
  host_.userWasWn();
}

void Slicer::toDelete() {
  toEnabled(false);
  if (cont_) cont_->removeChildren();
  for (auto& card : model_.arSlice)
    if (card) card->toDelete();
  cardSubs_.clear();
  // The model outlives the board, so entries left here would keep the cards alive after the game
  // has gone.
  model_.arSlice.clear();
  model_.arSlice.shrink_to_fit();
  first_.reset();
  second_.reset();
  highlighted_.reset();
  removeChildren();
  if (hitArea_) hitArea_->graphics().clear();
  cont_.reset();
  hitArea_.reset();
  ready_.clear();
}

std::string Slicer::stateName() const {
  // The order matters: a won board also has allReady_ and hostEnabled_ set, so it must be tested
  // first.
  if (winTold_) return "won";
  if (!allReady_) return "building";
  if (!hostEnabled_) return "waiting_for_host";
  if (inputOn()) return first_ ? "one_card_open" : "ready";
  if (turningBack_) return "turning_back";
  return second_ ? "turning_second_card" : "turning_first_card";
}

nlohmann::json Slicer::inspectorView() const {
  nlohmann::json cells = nlohmann::json::array();
  for (const auto& record : records_) {
    // After toDelete the card list is empty while records_ is kept, so the size test must come
    // before the lookup; such cards count as removed.
    const bool removed =
        record->num >= model_.arSlice.size() || model_.arSlice[record->num] == nullptr;
    cells.push_back({{"icon", record->picType}, {"sost", record->sost}, {"removed", removed}});
  }
  return {{"state", stateName()},
          {"inputOn", inputOn()},
          {"pairsFound", pairsFound_},
          {"winTold", winTold_},
          {"cells", cells}};
}

}  // namespace game
