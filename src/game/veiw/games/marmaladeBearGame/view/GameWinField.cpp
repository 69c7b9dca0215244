/*
 * Plays out the removal of winning tiles on copies, so the real tiles can leave the board at once.
 * Groups come in first through createWinSlices, then toStartWinEff starts the effects, coins and
 * frame wait together. The wait watches the copies alone: once they are ready they are cleared and
 * the board is told, while coins and chips may still be flying. Those report back later by number,
 * which is their slot in arBalls_ or arChips_, and a coin adds its score at that moment.
 */
#include "game/veiw/games/marmaladeBearGame/view/GameWinField.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/context.h"
#include "game/PomvaleSound.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"
#include "game/veiw/games/marmaladeBearGame/view/GameField.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDomino.h"

namespace game::match3 {

namespace {
constexpr double kCell = GameModel::GAME_SLICE_WIDTH;
constexpr double kHalfCell = kCell / 2;
constexpr double kFourDelay = 0.5;  // coins of runs of four and five pop up after this
// Coins of one run arrive together: one tink for those within this time.
constexpr std::int64_t kCoinSoundGapUs = 120'000;

template <typename T>
bool allEmpty(const std::vector<std::shared_ptr<T>>& slots) {
  // True for an empty list as well, since all_of finds nothing to object to.
  return std::all_of(slots.begin(), slots.end(), [](const auto& s) { return !s; });
}
}  // namespace

GameWinField::GameWinField()
    : slicesMc_(std::make_shared<engine::Node>()),
      ballsContMc_(std::make_shared<engine::Node>()),
      effContMc_(std::make_shared<engine::Node>()) {
  slicesMc_->name = "slicesMc";
  ballsContMc_->name = "ballsContMc";
  effContMc_->name = "effContMc";
  addChild(slicesMc_);
  addChild(ballsContMc_);
  addChild(effContMc_);
}

// Exact comparison works because a copy takes its tile's coordinates unchanged and the effects
// move the pictures inside it, not the copy. The cast relies on this layer holding nothing but
// tiles.
SlicePtr GameWinField::standingAt(const SlicePtr& tile) const {
  for (const auto& child : slicesMc_->children())
    if (child->x == tile->x && child->y == tile->y)
      return std::static_pointer_cast<GameSliceBase>(child);
  return nullptr;
}

SlicePtr GameWinField::copyAt(const SlicePtr& tile) {
  auto copy = GameSliceDomino::create(tile->bearTypeNum);
  copy->x = tile->x;
  copy->y = tile->y;
  copy->winBall = tile->winBall;
  copy->win = tile->win;
  copy->stb = tile->stb;
  copy->str = tile->str;
  slicesMc_->addChild(copy);
  arMc_.push_back(copy);
  return copy;
}

void GameWinField::createWinSlices(const SliceLine& group, Kind kind) {
  if (kind == Kind::Three) {
    // A tile shared by two crossing runs gets one copy, so it yields one coin.
    for (const auto& tile : group)
      if (!standingAt(tile)) copyAt(tile);
    return;
  }
  // Runs of four and five need their own full group, so copies already standing there are
  // replaced. A replaced copy leaves the display but stays in arMc_, where its cleanup still
  // reaches it.
  SliceLine copies;
  for (const auto& tile : group) {
    while (auto old = standingAt(tile)) slicesMc_->removeChild(old.get());
    copies.push_back(copyAt(tile));
  }
  (kind == Kind::Four ? arForWin4_ : arForWin5_).push_back(std::move(copies));
}

// Holds the layer weakly: a coin or effect that outlives it reports to nobody. The layer must be
// owned by a shared_ptr for this to work.
std::function<void(unsigned)> GameWinField::reporter(void (GameWinField::*report)(unsigned)) {
  std::weak_ptr<engine::Node> weak = weak_from_this();
  return [weak, report](unsigned n) {
    if (auto self = std::static_pointer_cast<GameWinField>(weak.lock())) (self.get()->*report)(n);
  };
}

void GameWinField::startCoin(const SlicePtr& copy, unsigned value, double t1, double t2) {
  // The list's size before the push becomes the coin's number, so ballReady can use it as an
  // index.
  auto coin = GameSliceBall::create(reporter(&GameWinField::ballReady), value,
                                    static_cast<unsigned>(arBalls_.size()),
                                    GameModel::BALL_COUNTER_X, GameModel::BALL_COUNTER_Y, t1, t2);
  coin->x = copy->x + kHalfCell;
  coin->y = copy->y + kHalfCell;
  ballsContMc_->addChild(coin);
  arBalls_.push_back(coin);
}

unsigned GameWinField::startEffect(const std::function<std::shared_ptr<GammEff>(unsigned)>& make) {
  // Numbered like the coins, by the slot it is about to take. `make` is called right here, so
  // callers may capture their locals by reference.
  const auto n = static_cast<unsigned>(arChips_.size());
  auto eff = make(n);
  effContMc_->addChild(eff);
  arChips_.push_back(eff);
  return n;
}

void GameWinField::toStartWinEff() {
  auto& random = engine::Context::current().random();
  for (const auto& child : slicesMc_->children()) {
    auto copy = std::static_pointer_cast<GameSliceBase>(child);
    copy->readyForWinEffect = false;
    // Copies of higher value are started below through their groups.
    if (copy->winBall != GameModel::WIN_BALL_FOR_3) continue;
    // If next() gives 0.5, t1 is about 0.47 s and t2 is 0.85 s. The same t1 times the tile's
    // flattening and the coin's delay, so the coin pops up as the picture lies flat.
    const double t1 = 0.3 + random.next() / 3;
    const double t2 = 0.6 + random.next() / 2;
    copy->toWinEffect_3(t1, t2);
    startCoin(copy, GameModel::WIN_BALL_FOR_3, t1, t2);
  }
  for (const auto& group : arForWin4_) {
    const bool column = GameMath::isColumnRun(group);
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
      // For i from 0 to 3 the shifts are 90, 30, -30, -90 in a row and -90, -30, 30, 90 in a
      // column. Tiles 60 apart therefore meet at one point when a row is listed by rising x and a
      // column by falling y.
      group[i]->pointForWin4X = column ? 0 : (1 - i) * 60 + 30;
      group[i]->pointForWin4Y = column ? (i - 2) * 60 + 30 : 0;
    }
    // The chip appears where the last copy's overlay ends its move, which is why the shifts must
    // be set first.
    const auto& fourth = group.back();
    const double px = fourth->x + fourth->pointForWin4X + kHalfCell;
    const double py = fourth->y + fourth->pointForWin4Y + kHalfCell;
    startEffect([&](unsigned n) {
      return GammEff::chip(reporter(&GameWinField::effChipsReady), n, px, py);
    });
    for (const auto& copy : group) {
      copy->toWinEffect_4();
      startCoin(copy, GameModel::WIN_BALL_FOR_4, kFourDelay, kFourDelay);
    }
  }
  for (const auto& group : arForWin5_) {
    for (const auto& copy : group) {
      copy->toWinEffect_5();
      startCoin(copy, GameModel::WIN_BALL_FOR_5, kFourDelay, kFourDelay);
    }
    startEffect([&](unsigned n) {
      return GammEff::fire(reporter(&GameWinField::effChipsReady), n, group);
    });
  }
  waiting_ = engine::Context::current().clock().onFrame([this] { checkReady(); });
}

void GameWinField::checkReady() {
  const auto& copies = slicesMc_->children();
  // With no copies at all this holds too, so an empty round ends on the next frame tick.
  if (!std::all_of(copies.begin(), copies.end(), [](const engine::NodePtr& c) {
        return std::static_pointer_cast<GameSliceBase>(c)->readyForWinEffect;
      }))
    return;
  // Dropped before the board is told, so a new wait begun from winEffectReady is not cancelled
  // here.
  waiting_.reset();
  slicesMc_->removeChildren();
  for (const auto& copy : arMc_) copy->toDelete();
  arMc_.clear();
  arForWin4_.clear();
  arForWin5_.clear();
  if (auto field = GameModel::getInstance().gameField.lock()) field->winEffectReady();
}

void GameWinField::ballReady(unsigned num) {
  // An unknown number or a slot already emptied is ignored, so a coin cannot score twice.
  if (num >= arBalls_.size() || !arBalls_[num]) return;
  // Moving the coin out empties its slot without shifting the others, whose numbers stay valid.
  auto coin = std::move(arBalls_[num]);
  GameModel::getInstance().toAddScore(coin->ball);
  const std::int64_t now = engine::Context::current().clock().nowUs();
  // A negative time means no coin has sounded yet. The gap counts from the last sound played:
  // coins at 0, 100 and 130 ms give a tink, silence and a tink.
  if (lastCoinSoundUs_ < 0 || now - lastCoinSoundUs_ >= kCoinSoundGapUs) {
    lastCoinSoundUs_ = now;
    GameModel::playSound(PomvaleSound::MATCH_THREE_COIN);
  }
  coin->toDelete();
  // Numbers may restart from 0 once no coin holds an old one.
  if (allEmpty(arBalls_)) {
    arBalls_.clear();
    ballsContMc_->removeChildren();
  }
}

void GameWinField::effChipsReady(unsigned num) {
  if (num >= arChips_.size() || !arChips_[num]) return;
  auto eff = std::move(arChips_[num]);
  eff->toDelete();
  if (allEmpty(arChips_)) {
    arChips_.clear();
    effContMc_->removeChildren();
  }
}

std::size_t GameWinField::coinsInFlight() const {
  return static_cast<std::size_t>(
      std::count_if(arBalls_.begin(), arBalls_.end(), [](const auto& c) { return c != nullptr; }));
}

void GameWinField::toDelete() {
  // The wait goes first so it cannot report to the board, and deleting coins and effects drops
  // their callbacks before the lists are cleared.
  waiting_.reset();
  for (auto& coin : arBalls_)
    if (coin) coin->toDelete();
  for (auto& eff : arChips_)
    if (eff) eff->toDelete();
  for (const auto& copy : arMc_) copy->toDelete();
  arBalls_.clear();
  arChips_.clear();
  arMc_.clear();
  arForWin4_.clear();
  arForWin5_.clear();
  slicesMc_->removeChildren();
  ballsContMc_->removeChildren();
  effContMc_->removeChildren();
}

}  // namespace game::match3
