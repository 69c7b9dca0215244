/*
 * Drives the stage with pointer and key input as a player would and checks which nodes hear which
 * events, and in what order. The stage finds the node under the point, and the event then bubbles
 * from it through its parents up to the stage. Each listener lives as long as its subscription
 * object, so the tests hold these in locals or in the fixture's bag. The last test follows focus,
 * which a press gives to an editable field and a press elsewhere takes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/text_field.h"
#include "support/engine_fixture.h"

using engine::PointerEvent;
namespace ev = engine::events;

namespace {

class PointerTest : public test::EngineTest {
 protected:
  // Records "<node>:<type>" for every pointer event heard on the nodes.
  void listen(engine::Node& n, const std::string& label) {
    for (const char* type :
         {ev::kPointerOver, ev::kPointerOut, ev::kPointerDown, ev::kPointerUp, ev::kClick})
      subs += n.onPointer(type, [this, label](PointerEvent& e) {
        // Bubbled events are skipped, so one pointer action gives one entry, under the node it
        // hit.
        if (e.target() == e.currentTarget()) log.push_back(label + ":" + e.type());
      });
  }
  std::vector<std::string> log;
  // Declared after the log, so it is destroyed first and no listener outlives the vector it writes
  // to.
  engine::SubscriptionBag subs;
};

TEST_F(PointerTest, OverOutDownUpAndClickFollowThePointer) {
  auto a = box(0, 0, 100, 100), b = box(200, 0, 100, 100);
  stage->addChild(a);
  stage->addChild(b);
  listen(*a, "a");
  listen(*b, "b");

  stage->pointerMove({50, 50});
  stage->pointerMove({60, 50});  // still over a: nothing new
  stage->pointerDown({60, 50});
  stage->pointerUp({60, 50});
  // One move both leaves a and enters b, and the out event comes before the over event.
  stage->pointerMove({250, 50});
  EXPECT_EQ(log, (std::vector<std::string>{"a:pointerOver", "a:pointerDown", "a:pointerUp",
                                           "a:click", "a:pointerOut", "b:pointerOver"}));
}

TEST_F(PointerTest, ClickNeedsDownAndUpOnTheSameNode) {
  auto a = box(0, 0, 100, 100), b = box(200, 0, 100, 100);
  stage->addChild(a);
  stage->addChild(b);
  int clicks = 0;
  auto sa = a->onPointer(ev::kClick, [&](PointerEvent&) { ++clicks; });
  auto sb = b->onPointer(ev::kClick, [&](PointerEvent&) { ++clicks; });
  stage->pointerDown({50, 50});
  // The release lands on b while the press was on a, so neither node gets a click.
  stage->pointerUp({250, 50});
  EXPECT_EQ(clicks, 0);
  stage->pointerDown({250, 50});
  stage->pointerUp({250, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, EventsBubbleWithPositionsRelativeToTheListeningNode) {
  auto panel = std::make_shared<engine::Node>();
  panel->x = 100;
  panel->y = 100;
  auto button = box(20, 10, 50, 50);
  panel->addChild(button);
  stage->addChild(panel);
  engine::Point onPanel, onButton, onStage;
  auto s1 = panel->onPointer(ev::kPointerDown, [&](PointerEvent& e) { onPanel = e.local(); });
  auto s2 = button->onPointer(ev::kPointerDown, [&](PointerEvent& e) { onButton = e.local(); });
  auto s3 = stage->onPointer(ev::kPointerDown, [&](PointerEvent& e) { onStage = e.local(); });
  // Taking off the panel's (100,100) leaves (30,15), and taking off the button's (20,10) leaves
  // (10,5). The position is worked out anew for each node on the way up.
  stage->pointerDown({130, 115});
  EXPECT_EQ(onButton, (engine::Point{10, 5}));
  EXPECT_EQ(onPanel, (engine::Point{30, 15}));
  EXPECT_EQ(onStage, (engine::Point{130, 115}));
}

TEST_F(PointerTest, StageHearsUpAndMoveAnywhereEvenOverNothing) {
  int ups = 0, moves = 0;
  auto u = stage->onPointer(ev::kPointerUp, [&](PointerEvent& e) {
    ++ups;
    EXPECT_EQ(e.target(), stage.get());
  });
  auto m = stage->onPointer(ev::kPointerMove, [&](PointerEvent&) { ++moves; });
  stage->pointerMove({5, 5});
  stage->pointerDown({5, 5});
  // The release is far from the last move, yet counts only as an up: the move count stays at 1.
  stage->pointerUp({900, 500});
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(moves, 1);
}

TEST_F(PointerTest, ListenersMayRemoveNodesAndListenersDuringDispatch) {
  auto panel = std::make_shared<engine::Node>();
  auto button = box(0, 0, 100, 100);
  panel->addChild(button);
  stage->addChild(panel);
  engine::Subscription later;
  int panelHeard = 0, laterHeard = 0;
  auto first = button->onPointer(ev::kPointerDown, [&](PointerEvent&) {
    // Dropping the second listener while the first is running must keep it from being called, even
    // within the same event.
    later.reset();
    stage->removeChild(panel.get());
    panel.reset();  // only the dispatch keeps the nodes alive now
  });
  later = button->onPointer(ev::kPointerDown, [&](PointerEvent&) { ++laterHeard; });
  auto onPanel = panel->onPointer(ev::kPointerDown, [&](PointerEvent&) { ++panelHeard; });
  stage->pointerDown({50, 50});
  EXPECT_EQ(laterHeard, 0);
  EXPECT_EQ(panelHeard, 1);    // it was on the path when the event started
  stage->pointerUp({50, 50});  // the pressed node is gone: no click, no crash
  EXPECT_EQ(stage->numChildren(), 0u);
}

TEST_F(PointerTest, ADroppedSubscriptionIsNeverCalledAgain) {
  auto a = box(0, 0, 100, 100);
  stage->addChild(a);
  int calls = 0;
  {
    auto s = a->onPointer(ev::kClick, [&](PointerEvent&) { ++calls; });
    stage->pointerDown({1, 1});
    stage->pointerUp({1, 1});
  }
  // The subscription ended with the block above, so this second click on the same node goes
  // uncounted.
  stage->pointerDown({1, 1});
  stage->pointerUp({1, 1});
  EXPECT_EQ(calls, 1);
}

TEST_F(PointerTest, PressingAnEditableFieldFocusesItAndKeysEditIt) {
  auto field = std::make_shared<engine::TextField>();
  field->editable = true;
  field->setWidth(400);
  field->setHeight(60);
  field->maxChars = 5;
  stage->addChild(field);
  std::vector<std::string> seen;
  auto fi = field->on(ev::kFocusIn, [&](engine::Event&) { seen.push_back("in"); });
  auto fo = field->on(ev::kFocusOut, [&](engine::Event&) { seen.push_back("out"); });
  auto ch = field->on(ev::kChange, [&](engine::Event&) { seen.push_back(field->text()); });

  stage->textInput("ignored");  // no focus yet
  stage->pointerDown({10, 10});
  stage->textInput("L\x01\xC3\xA9");           // a control character is dropped, é arrives whole
  // The field already holds two code points, so "a’s" fills it to five and the rest is cut. The
  // limit counts code points: the text is 8 bytes long by then.
  stage->textInput("a\xE2\x80\x99s et plus");  // typographic apostrophe; cut at five
  stage->keyDown("Backspace");
  stage->pointerDown({900, 600});  // elsewhere: focus leaves
  stage->textInput("zz");
  // The literals are split because a hex escape swallows any hex digits after it, and the "a"
  // would otherwise join \xA9. Neither "ignored" nor "zz" appears, since the field had no focus at
  // those moments.
  EXPECT_EQ(seen, (std::vector<std::string>{"in", "L\xC3\xA9",
                                            "L\xC3\xA9"
                                            "a\xE2\x80\x99s",
                                            "L\xC3\xA9"
                                            "a\xE2\x80\x99",
                                            "out"}));
}

}  // namespace
