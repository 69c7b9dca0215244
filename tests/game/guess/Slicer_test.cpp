/*
 * Plays a six by six pair-matching board on a virtual clock and checks what the player and the
 * host would see. The fixture deals and enables a board; the tests then send pointer events,
 * advance the clock past a turn or a fade, and read the card states, the model and the input flag.
 * Input is closed while a card turns, so a press made too early is dropped and the waits between
 * presses matter. Matched cards become null in the model's list, so the tests look at them through
 * a copy of that list taken after the deal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/virtual_sound_service.h"
#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/veiw/games/guess/guessChord/events/RotatorEvent.h"
#include "game/veiw/games/guess/guessChord/events/SlicerEvent.h"
#include "guess_test_support.h"

using game::RotatorSettObj;
using game::Slicer;

namespace {

class SlicerTest : public test::CardsTest {
 protected:
  // openBoard lets 1250 ms pass, more than the 1200 ms the slowest card may need to appear, so
  // input is already enabled when a test body starts. The copy comes second because this board has
  // no cards to copy before it is dealt.
  void SetUp() override {
    openBoard();
    keepCards();
  }
};

TEST_F(SlicerTest, DealsSixBySixCardsAtTheCentresOfTheirCellsWithBandsInTheGaps) {
  ASSERT_EQ(cards.size(), 36u);
  for (std::size_t n = 0; n < 36; ++n) {
    SCOPED_TRACE(n);
    const auto& s = *cards[n]->settObj();
    EXPECT_EQ(s.num, n);
    EXPECT_EQ(s.str, n / 6);
    EXPECT_EQ(s.stb, n % 6);
    EXPECT_EQ(s.rotatorWidth, 100u);
    EXPECT_EQ(s.rotationDuration, 0.5);
    EXPECT_EQ(s.sost, RotatorSettObj::SOST_CLOSE);
    EXPECT_EQ(cards[n]->x, centreOf(n).x);
    EXPECT_EQ(cards[n]->y, centreOf(n).y);
    EXPECT_LT(s.picType, 6u);
  }
  // Neighbouring centres lie 104 apart, so the inner bounds fall halfway between them: (54 + 158)
  // / 2 = 106, then 210 and so on. The outer values are the edges of the board, which gives seven
  // bounds for six bands.
  const std::vector<double> bands = {0, 106, 210, 314, 418, 522, 628};
  EXPECT_EQ(model().arMousePressX, bands);
  EXPECT_EQ(model().arMousePressY, bands);
  EXPECT_EQ(slicer->hitArea()->bounds(slicer.get()), (engine::Rect{0, 0, 628, 628}));
  // Above the cards, transparent, and what the pointer finds.
  EXPECT_EQ(slicer->childIndex(slicer->hitArea().get()), 1);
  EXPECT_EQ(stage->pointerTargetAt({300, 300}), slicer->hitArea().get());
}

TEST_F(SlicerTest, EveryIconComesAnEvenNumberOfTimesSoTheBoardCanBeCleared) {
  for (std::uint64_t seed : {1u, 2u, 3u, 99u, 12345u}) {
    // dealDeck draws from the context's random source, so reseeding first makes each deck
    // repeatable. Two pairs may share an icon, which then counts 4; that is why evenness is
    // demanded and not exactly two.
    engine::Context::current().random().reseed(seed);
    const auto deck = Slicer::dealDeck();
    ASSERT_EQ(deck.size(), 36u);
    std::map<std::uint32_t, int> counts;
    for (auto icon : deck) ++counts[icon];
    for (const auto& [icon, count] : counts) EXPECT_EQ(count % 2, 0) << seed << " icon " << icon;
  }
  // The shuffle really moves the pairs apart: not the dealt order.
  engine::Context::current().random().reseed(5);
  const auto deck = Slicer::dealDeck();
  EXPECT_FALSE(std::equal(deck.begin(), deck.begin() + 18, deck.begin() + 18));
}

struct HitCase {
  engine::Point at;
  int card;  // -1: none
};

TEST_F(SlicerTest, HitTestFollowsTheBandsABoundaryBelongingToTheBandBeforeIt) {
  // A band starts just above its lower bound and includes its upper one: x = 106 is still card 0,
  // 107 is card 1. So 0 belongs to no card while 0.5 does, and 628 is the last coordinate that
  // hits. {54, 107} is column 0, row 1, hence card 6.
  const HitCase cases[] = {
      {{106, 54}, 0},  {{107, 54}, 1},  {{54, 106}, 0},   {{54, 107}, 6},   {{0, 54}, -1},
      {{54, 0}, -1},   {{0.5, 0.5}, 0}, {{628, 628}, 35}, {{629, 54}, -1},  {{54, 629}, -1},
      {{-3, 300}, -1}, {{105, 54}, 0},  {{108, 54}, 1},   {{522, 522}, 28}, {{523, 523}, 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    const auto hit = slicer->cardAt(c.at);
    if (c.card < 0)
      EXPECT_EQ(hit, nullptr);
    else
      EXPECT_EQ(hit, cards[static_cast<std::size_t>(c.card)]);
  }
}

TEST_F(SlicerTest, APressInAGapTurnsTheCardOnItsNearSide) {
  press({105, 54});  // in the gap, left of its middle
  EXPECT_EQ(sost(0), RotatorSettObj::SOST_MOVE);
  EXPECT_EQ(sost(1), RotatorSettObj::SOST_CLOSE);
}

TEST_F(SlicerTest, NothingIsTakenBeforeEveryCardHasAppearedAndTheHostSaysSo) {
  // The board from SetUp is already enabled, so it is replaced by one whose completion event is
  // only counted. This keeps being built apart from being allowed to take presses.
  slicer->toDelete();
  stage->removeChild(slicer.get());
  slicer = std::make_shared<Slicer>(*this);
  stage->addChild(slicer);
  int told = 0;
  created += slicer->on(game::SlicerEvent::SLICER_CREATE_COMPLETE, [&](engine::Event&) { ++told; });
  slicer->toCreate();
  keepCards();
  // The slowest card decides; each card appears between 0.2 and 1.2 s.
  double slowest = 0;
  std::vector<bool> seen(36, false);
  engine::SubscriptionBag watch;
  for (std::size_t n = 0; n < 36; ++n)
    watch += cards[n]->on(game::RotatorEvent::ROTATION_CREATE_COMPLETE, [&, n](engine::Event&) {
      EXPECT_FALSE(seen[n]);
      seen[n] = true;
      slowest = clock().nowMs();
    });
  const double start = clock().nowMs();
  press(0);
  EXPECT_EQ(sost(0), RotatorSettObj::SOST_CLOSE);
  int toldAt = -1;
  // 1300 ms cover the limit of 1200. toldAt keeps the end of the first 10 ms step in which the
  // event was seen, so it may lag the last card by one step, hence the tolerance of 10 below.
  for (int t = 0; t < 1300; t += 10) {
    waitMs(10);
    if (told && toldAt < 0) toldAt = t + 10;
  }
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
  EXPECT_GE(slowest - start, 200);
  EXPECT_LE(slowest - start, 1200);
  EXPECT_NEAR(toldAt, slowest - start, 10);
  // Built, but the host has not let the child in yet.
  press(0);
  EXPECT_EQ(sost(0), RotatorSettObj::SOST_CLOSE);
  slicer->toEnabled(true);
  slicer->toEnabled(true);  // twice never doubles a handler
  press(0);
  EXPECT_EQ(sost(0), RotatorSettObj::SOST_MOVE);
}

TEST_F(SlicerTest, ARightPairFadesAwayAndTheNextTurnBegins) {
  const auto [a, b, other] = findTrio();
  press(a);
  EXPECT_FALSE(slicer->inputOn());
  press(b);  // ignored while the first card turns
  EXPECT_EQ(sost(b), RotatorSettObj::SOST_CLOSE);
  turnOver();
  EXPECT_EQ(sost(a), RotatorSettObj::SOST_OPEN);
  EXPECT_TRUE(slicer->inputOn());
  press(a);  // the open card again: nothing
  EXPECT_TRUE(slicer->inputOn());
  press(b);
  turnOver();
  // The entries go null when the second turn ends, not when the fade does, so the next turn can
  // begin while the pair is still fading.
  EXPECT_EQ(model().arSlice[a], nullptr);
  EXPECT_EQ(model().arSlice[b], nullptr);
  EXPECT_EQ(slicer->pairsFound(), 1u);
  EXPECT_TRUE(slicer->inputOn());
  EXPECT_EQ(wins, 0);
  // Faded and emptied within 0.3 s; their cells take no press.
  waitMs(310);
  EXPECT_EQ(cards[a]->alpha, 0);
  EXPECT_EQ(cards[a]->numChildren(), 0u);
  press(a);
  EXPECT_TRUE(slicer->inputOn());
  press(other);
  EXPECT_EQ(sost(other), RotatorSettObj::SOST_MOVE);
}

TEST_F(SlicerTest, AWrongPairTurnsBackTogetherAndPressesWaitForIt) {
  const auto [a, b, other] = findTrio();
  (void)b;
  press(a);
  turnOver();
  press(other);
  turnOver();
  // The comparison has already run and started both cards on their way back, so they are moving
  // again rather than open; rotationDirect is false in that direction.
  EXPECT_EQ(sost(a), RotatorSettObj::SOST_MOVE);
  EXPECT_EQ(sost(other), RotatorSettObj::SOST_MOVE);
  EXPECT_EQ(cards[a]->rotationDirect(), false);
  EXPECT_FALSE(slicer->inputOn());
  const auto spare = std::find_if(cards.begin(), cards.end(), [&](const auto& c) {
    return c->settObj()->num != a && c->settObj()->num != other;
  });
  press((*spare)->settObj()->num);
  EXPECT_EQ((*spare)->settObj()->sost, RotatorSettObj::SOST_CLOSE);
  waitMs(250);
  EXPECT_EQ(cards[a]->rotationY, cards[other]->rotationY);  // side by side
  turnOver();
  EXPECT_EQ(sost(a), RotatorSettObj::SOST_CLOSE);
  EXPECT_EQ(sost(other), RotatorSettObj::SOST_CLOSE);
  EXPECT_TRUE(slicer->inputOn());
  EXPECT_EQ(slicer->pairsFound(), 0u);
  // A fresh turn: the first card of it is the next one pressed.
  press(a);
  turnOver();
  press(b);
  turnOver();
  // Had the mismatch left other remembered as the first card, a would have been judged against it
  // and this pair not counted.
  EXPECT_EQ(slicer->pairsFound(), 1u);
}

TEST_F(SlicerTest, CardsOfDifferentDealtPairsMatchWhenTheirIconsAreEqual) {
  // Icons as if two pairs had drawn the same one.
  for (std::size_t n = 0; n < 36; ++n) cards[n]->settObj()->picType = n < 4 ? 2 : 3 + n % 2;
  // Cards 0 to 3 now share icon 2 and the rest alternate between 3 and 4. Only picType may decide
  // a match, whichever pairs the deal had formed.
  press(0);
  turnOver();
  press(3);
  turnOver();
  EXPECT_EQ(slicer->pairsFound(), 1u);
  press(1);
  turnOver();
  press(2);
  turnOver();
  EXPECT_EQ(slicer->pairsFound(), 2u);
}

TEST_F(SlicerTest, TheLastPairTellsTheHostAtOnceAndNoPressIsTakenAfter) {
  // Grouping by icon puts equal icons side by side, and as each group has an even size, order[k]
  // and order[k + 1] match for every even k. The loop clears 17 pairs and keeps the last two cards
  // for the timed ending.
  std::map<std::uint32_t, std::vector<std::size_t>> byIcon;
  for (std::size_t n = 0; n < 36; ++n) byIcon[icon(n)].push_back(n);
  std::vector<std::size_t> order;
  for (const auto& [i, ns] : byIcon) order.insert(order.end(), ns.begin(), ns.end());
  for (std::size_t k = 0; k + 2 < order.size(); k += 2) {
    press(order[k]);
    turnOver();
    press(order[k + 1]);
    turnOver();
  }
  EXPECT_EQ(slicer->pairsFound(), 17u);
  EXPECT_EQ(wins, 0);
  press(order[34]);
  turnOver();
  press(order[35]);
  // The win is due when the last turn ends at 500 ms: not yet at 490, told by 510. The fade of 300
  // ms has then barely begun.
  waitMs(490);
  EXPECT_EQ(wins, 0);
  waitMs(20);
  EXPECT_EQ(wins, 1);
  EXPECT_TRUE(slicer->winTold());
  EXPECT_GT(cards[order[35]]->alpha, 0);  // told before the last cards have faded
  EXPECT_FALSE(slicer->inputOn());
  EXPECT_EQ(slicer->inspectorView()["state"], "won");
  waitMs(400);
  EXPECT_EQ(cards[order[35]]->numChildren(), 0u);
}

// Hover: a card lights up under the pointer; removed cells light nothing.
TEST_F(SlicerTest, HoverFollowsThePointerOverCardsAndLeavesRemovedCellsDark) {
  const auto light = [&](std::size_t n) { return cards[n]->sideOne()->colorTransform.redOffset; };
  stage->pointerMove(centreOf(7));
  EXPECT_EQ(slicer->highlighted(), cards[7]);
  waitMs(200);
  EXPECT_EQ(light(7), 50);
  stage->pointerMove(centreOf(8));
  EXPECT_EQ(slicer->highlighted(), cards[8]);
  waitMs(200);
  EXPECT_EQ(light(7), 0);  // faded back, faster than it came
  EXPECT_EQ(light(8), 50);
  stage->pointerMove({700, 700});  // off the board
  EXPECT_EQ(slicer->highlighted(), nullptr);

  // Find a pair, then come back over its empty cell.
  const auto [a, b, other] = findTrio();
  press(a);
  turnOver();
  press(b);
  turnOver();
  waitMs(310);
  stage->pointerMove({700, 700});
  EXPECT_EQ(slicer->highlighted(), nullptr);
  stage->pointerMove(centreOf(a));  // enters over an empty cell
  EXPECT_EQ(slicer->highlighted(), nullptr);
  stage->pointerMove(centreOf(other));  // moving on highlights nothing
  EXPECT_EQ(slicer->highlighted(), nullptr);
  stage->pointerMove({700, 700});
  stage->pointerMove(centreOf(other));  // entering over a card does
  EXPECT_EQ(slicer->highlighted(), cards[other]);
}

TEST_F(SlicerTest, AMatchedHighlightedCardStaysHighlightedUntilThePointerMovesOn) {
  const auto [a, b, other] = findTrio();
  press(a);
  turnOver();
  press(b);  // the pointer stays on b
  turnOver();
  EXPECT_EQ(slicer->highlighted(), cards[b]);
  waitMs(310);
  stage->pointerMove({centreOf(b).x + 1, centreOf(b).y});
  EXPECT_EQ(slicer->highlighted(), cards[b]);
  // A card is still highlighted when the pointer moves on, so the light passes to the next card,
  // unlike after entering over an empty cell.
  stage->pointerMove(centreOf(other));
  EXPECT_EQ(slicer->highlighted(), cards[other]);
}

TEST_F(SlicerTest, TearDownLeavesNothingRunningAndNothingListening) {
  press(0);
  waitMs(200);
  slicer->toDelete();
  EXPECT_EQ(slicer->numChildren(), 0u);
  EXPECT_TRUE(model().arSlice.empty());
  EXPECT_FALSE(slicer->inputOn());
  EXPECT_EQ(cards[0]->numChildren(), 0u);
  const double y = cards[0]->rotationY;
  waitMs(1000);
  EXPECT_EQ(cards[0]->rotationY, y);  // the turn stopped
  EXPECT_EQ(engine::Context::current().tweens().size(), 0u);
  stage->removeChild(slicer.get());
  // With slicer empty, the fixture's destructor skips its own toDelete and removeChild.
  slicer.reset();
  cards.clear();
}

TEST_F(SlicerTest, TurnsMatchesAndMismatchesAreHeard) {
  // The context gets a plain pointer to this local service, so it must be taken back before the
  // function ends; the fixture tears the board down only later.
  engine::VirtualSoundService sounds{clock()};
  for (const char* id : {game::PomvaleSound::CARD_TURN, game::PomvaleSound::CARD_MATCH,
                         game::PomvaleSound::CARD_MISMATCH})
    sounds.addSound(game::PomvaleSound::effectSymbol(id), 300);
  ctx.setSounds(&sounds);
  auto& app = game::PomvaleModel::getInstance();
  app.sound = std::make_shared<game::PomvaleSound>();
  const auto heard = [&] {
    std::vector<std::string> symbols;
    for (const auto& p : sounds.plays()) symbols.push_back(p.symbol);
    sounds.clearPlays();
    return symbols;
  };
  const auto [a, b, other] = findTrio();
  press(a);
  EXPECT_EQ(heard(), std::vector<std::string>{"cardTurn"});
  turnOver();
  press(other);
  turnOver();
  // The two cards are already turning back here, yet the list holds one cardTurn, from the press:
  // the return itself adds none.
  EXPECT_EQ(heard(), (std::vector<std::string>{"cardTurn", "cardMismatch"}));
  turnOver();
  press(a);
  turnOver();
  press(b);
  turnOver();
  EXPECT_EQ(heard(), (std::vector<std::string>{"cardTurn", "cardTurn", "cardMatch"}));
  app.sound.reset();
  ctx.setSounds(nullptr);
}

TEST_F(SlicerTest, TheDumpShowsEveryCellThePairsAndTheState) {
  const auto [a, b, other] = findTrio();
  (void)other;
  EXPECT_EQ(slicer->inspectorView()["state"], "ready");
  press(a);
  EXPECT_EQ(slicer->inspectorView()["state"], "turning_first_card");
  turnOver();
  EXPECT_EQ(slicer->inspectorView()["state"], "one_card_open");
  press(b);
  turnOver();
  const auto view = slicer->inspectorView();
  EXPECT_EQ(view["pairsFound"], 1);
  EXPECT_EQ(view["winTold"], false);
  ASSERT_EQ(view["cells"].size(), 36u);
  EXPECT_EQ(view["cells"][a]["removed"], true);
  EXPECT_EQ(view["cells"][a]["icon"], icon(a));
  EXPECT_EQ(view["cells"][other]["removed"], false);
  EXPECT_EQ(view["cells"][other]["sost"], RotatorSettObj::SOST_CLOSE);
}

}  // namespace
