/*
 * Steps a four-frame clip through jumps and clock time, then lays out and edits text fields,
 * comparing results with values worked out by hand. The clip tests share one timeline shape but
 * build a new copy each time, so no frame state carries over between them. A clip advances with
 * the fixture's clock once it is on the stage, while the jumps take effect at once. The text field
 * tests need no stage: they set format and size, then read back lines, widths or text.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/display/clip.h"
#include "engine/display/text_field.h"
#include "support/engine_fixture.h"

using engine::Clip;
using engine::Placement;
using engine::Timeline;

namespace {

class ClipTest : public test::EngineTest {
 protected:
  // Frames: 1 (eye at x 0), 2 "blink" (eye at x 0, lid), 3 (eye moved to x 5), 4 "sick" (nothing).
  static std::shared_ptr<Timeline> headTimeline() {
    auto t = std::make_shared<Timeline>();
    Placement eye{"eye", "leftEye", [] { return std::make_shared<engine::Node>(); }};
    Placement lid{"lid", "lid", [] { return std::make_shared<engine::Node>(); }};
    // The copy keeps the name "leftEye", so frame 3 moves the existing child instead of placing
    // another one.
    Placement movedEye = eye;
    movedEye.x = 5;
    t->frames = {{"", {eye}}, {"blink", {eye, lid}}, {"", {movedEye}}, {"sick", {}}};
    return t;
  }
};

TEST_F(ClipTest, NamedChildrenPersistAcrossFramesAndKeepWhatCodeDid) {
  auto head = std::make_shared<Clip>(headTimeline());
  head->stop();
  auto eye = head->find("leftEye");
  ASSERT_TRUE(eye);
  eye->y = 14;  // code moves the pupil
  head->gotoAndStop("blink");
  EXPECT_EQ(head->find("leftEye"), eye);
  EXPECT_EQ(eye->y, 14);
  EXPECT_TRUE(head->find("lid"));
  head->gotoAndStop(3);  // the timeline moves the eye itself on this frame
  EXPECT_EQ(head->find("leftEye"), eye);
  EXPECT_EQ(eye->x, 5);
  EXPECT_FALSE(head->find("lid"));
  // Frame 4 places nothing, so the clip drops the eye. The test's own pointer keeps the old node
  // alive, so the comparison below cannot be fooled by a reused address.
  head->gotoAndStop("sick");
  EXPECT_FALSE(head->find("leftEye"));
  head->gotoAndStop(1);
  EXPECT_NE(head->find("leftEye"), eye);  // a fresh instance after a gap
}

TEST_F(ClipTest, PlaysOneFramePerTickAndLoopsWhileOnStage) {
  auto head = std::make_shared<Clip>(headTimeline());
  stage->addChild(head);
  EXPECT_TRUE(head->playing());
  EXPECT_EQ(head->currentFrame(), 1);
  // Three ticks at 30 frames a second take 100 ms; the extra 1 ms keeps rounding from losing the
  // third. The next advance crosses the fourth tick and wraps from frame 4 to 1.
  clock().advance(1000.0 / 30 * 3 + 1);
  EXPECT_EQ(head->currentFrame(), 4);
  EXPECT_EQ(head->currentLabel(), "sick");
  clock().advance(1000.0 / 30);
  EXPECT_EQ(head->currentFrame(), 1);
  EXPECT_EQ(head->currentLabel(), "");
  head->gotoAndStop(3);
  EXPECT_EQ(head->currentLabel(), "blink");  // nearest label before
  EXPECT_EQ(head->currentFrameLabel(), "");
  clock().advance(500);
  EXPECT_EQ(head->currentFrame(), 3);
}

TEST_F(ClipTest, LabelsFrameActionsAndBounds) {
  auto head = std::make_shared<Clip>(headTimeline());
  EXPECT_EQ(head->frameOf("sick"), 4);
  // Frames count from 1, which leaves 0 free to mean that no such label exists.
  EXPECT_EQ(head->frameOf("eat"), 0);
  head->gotoAndStop("eat");  // unknown labels are ignored
  EXPECT_EQ(head->currentFrame(), 1);
  int arrivals = 0;
  head->setFrameAction(4, [&] {
    ++arrivals;
    head->stop();
  });
  stage->addChild(head);
  head->gotoAndPlay(2);
  // Frame 4 is two ticks away and a second holds about thirty, so without the stop the clip would
  // loop and arrive again.
  clock().advance(1000);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(head->currentFrame(), 4);
}

TEST(TextFieldTest, WrapsAtTheFieldWidthAndBreaksAtExplicitLineBreaks) {
  engine::TextField field;
  engine::TextFormat format;
  format.size = 20;  // the estimating measurer gives 10 units per code point
  field.setFormat(format);
  field.setWordWrap(true);
  field.setWidth(104);  // 100 units inside the gutters: 10 code points
  field.setText("Bonjour mon ami\nLéa");
  const auto& lines = field.lines();
  ASSERT_EQ(lines.size(), 3u);
  // Line ends are byte offsets into the text while widths count code points: "Léa" is 4 bytes but
  // 30 units wide.
  auto text = [&](const engine::TextLine& l) {
    return field.text().substr(l.begin, l.end - l.begin);
  };
  EXPECT_EQ(text(lines[0]), "Bonjour ");
  EXPECT_EQ(text(lines[1]), "mon ami");
  EXPECT_EQ(text(lines[2]), "Léa");
  EXPECT_DOUBLE_EQ(lines[2].width, 30);

  format.align = engine::TextAlign::Center;
  field.setFormat(format);
  EXPECT_DOUBLE_EQ(field.lines()[2].x, 2 + (100 - 30) / 2.0);
}

TEST(TextFieldTest, AutoSizeFromTheLeftFitsTheText) {
  engine::TextField field;
  engine::TextFormat format;
  format.size = 20;
  field.setFormat(format);
  field.setAutoSize(engine::AutoSize::Left);
  field.setText("Zoo");
  EXPECT_DOUBLE_EQ(field.width(), 30 + 4);
  field.setText("Zoo\nde Pomvale");
  EXPECT_DOUBLE_EQ(field.width(), 100 + 4);
  EXPECT_DOUBLE_EQ(field.height(), 2 * field.lineHeight() + 4);
}

TEST(TextFieldTest, EditingCountsCodePointsAndReplacesTheSelection) {
  engine::TextField field;
  field.editable = true;
  field.insertText("Éléphant");
  EXPECT_EQ(field.length(), 8u);
  // Positions 1 to 3 cover "lé", counted in code points, so the insertion leaves "É!phant".
  field.setSelection(1, 3);
  field.insertText("!");
  EXPECT_EQ(field.text(), "É!phant");
  field.handleKey("Home");
  field.handleKey("Delete");
  EXPECT_EQ(field.text(), "!phant");
  field.handleKey("End");
  field.handleKey("Backspace");
  EXPECT_EQ(field.text(), "!phan");
  field.handleKey("Enter");  // single line: nothing
  EXPECT_EQ(field.text(), "!phan");
  field.insertText("\xFF");  // an invalid byte arrives as a replacement character
  EXPECT_EQ(field.text(), "!phan\xEF\xBF\xBD");
}

}  // namespace
