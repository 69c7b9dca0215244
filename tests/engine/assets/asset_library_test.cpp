/*
 * Feeds small pieces of SVG to the asset library and checks the clips, text fields, hit areas,
 * masks and bitmaps that come out, then the mistakes it reports and the rasters it caches. A
 * typical test adds its art, makes a clip by symbol name and finds the named children by dotted
 * path. The raster tests install a recording rasterizer and count its requests to tell what was
 * reused and what was drawn again. With an asynchronous rasterizer the pixels come in on a later
 * poll or clock frame, so there the order of calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/art_nodes.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/asset_test_support.h"

using engine::ArtNode;
using engine::Clip;
using engine::NodePtr;

namespace {

// The library, stage and clock that the tests use, and helpers such as add and clip, come from the
// base class.
class AssetLibraryTest : public test::AssetTest {};

// --- timelines ---

TEST_F(AssetLibraryTest, FramesCountFromOneWithLabelsHoldsAndLayersOnEveryFrame) {
  // face and hat lie outside the frame groups and so belong to all frames. Nothing is drawn for
  // frame 3, which therefore holds frame 2, and the range 4-5 makes five frames in all.
  add(R"svg(
    <g data-symbol="Head">
      <rect data-name="face" width="10" height="10"/>
      <g data-frame="1"><circle data-name="a" r="3"/></g>
      <g data-frame="2" data-label="sick"><circle data-name="b" r="3"/></g>
      <g data-frame="4-5" data-label="eat"><circle data-name="c" r="3"/></g>
      <rect data-name="hat" width="5" height="2"/>
    </g>
    <g data-symbol="Still" data-autoplay="false">
      <g data-frame="1"><circle r="3"/></g><g data-frame="2"><circle r="4"/></g>
    </g>
    <g data-symbol="Single"><circle r="3"/></g>)svg");

  const auto info = library.info("Head");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->totalFrames, 5);
  // Entry 0 is frame 1. A label sits on the first frame of its range alone, so frame 5 has none
  // although it shows the same group as "eat".
  EXPECT_EQ(info->frameLabels, (std::vector<std::string>{"", "sick", "", "eat", ""}));
  using Names = std::vector<std::string>;
  EXPECT_EQ(info->namedChildren, (std::vector<Names>{{"face", "a", "hat"},
                                                     {"face", "b", "hat"},
                                                     {"face", "b", "hat"},  // frame 3 holds frame 2
                                                     {"face", "c", "hat"},
                                                     {"face", "c", "hat"}}));

  auto head = library.createClip("Head");
  EXPECT_TRUE(head->playing());
  head->stop();
  EXPECT_EQ(head->frameOf("eat"), 4);
  const NodePtr face = head->find("face");
  ASSERT_TRUE(face);
  // The layers stay the same nodes, below and above each frame's own children.
  for (int f = 1; f <= 5; ++f) {
    // Going through the frames must leave face at index 0 and hat at index 2, with the frame's own
    // child between them.
    head->gotoAndStop(f);
    SCOPED_TRACE(f);
    EXPECT_EQ(head->find("face"), face);
    EXPECT_EQ(head->childAt(0), face);
    EXPECT_EQ(head->childAt(2)->name, "hat");
  }
  head->gotoAndStop(2);
  const NodePtr b = head->find("b");
  head->gotoAndStop(3);
  // The held frame keeps the very node of frame 2, not an equal copy, so a reference taken on one
  // stays good on the other.
  EXPECT_EQ(head->find("b"), b);

  // Two frames would let this clip play; data-autoplay="false" is what keeps it still.
  EXPECT_FALSE(library.createClip("Still")->playing());
  EXPECT_EQ(library.createClip("Still")->totalFrames(), 2);
  EXPECT_EQ(library.createClip("Single")->totalFrames(), 1);
  EXPECT_TRUE(library.problems().empty());
}

TEST_F(AssetLibraryTest, NamedInstancesPersistAcrossFramesAndKeepWhatCodeDid) {
  // Frames 1 and 2 place leftEye alike, 3 moves it, 4 uses another symbol under the same name, 5
  // is empty and 6 brings Eye back.
  add(R"svg(
    <g id="Eye" data-symbol="Eye"><circle r="20" fill="#fff"/><circle data-name="apple" r="8"/></g>
    <g id="OtherEye" data-symbol="OtherEye"><circle r="20"/></g>
    <g data-symbol="Face">
      <g data-frame="1"><use data-name="leftEye" href="#Eye" transform="translate(-30 0)"/></g>
      <g data-frame="2"><use data-name="leftEye" href="#Eye" transform="translate(-30 0)"/></g>
      <g data-frame="3"><use data-name="leftEye" href="#Eye" transform="translate(-25 0)"/></g>
      <g data-frame="4"><use data-name="leftEye" href="#OtherEye"/></g>
      <g data-frame="5"/>
      <g data-frame="6"><use data-name="leftEye" href="#Eye"/></g>
    </g>)svg");
  auto face = clip("Face");
  const NodePtr eye = face->find("leftEye");
  const NodePtr apple = face->find("leftEye.apple");
  ASSERT_TRUE(eye && apple);
  apple->x = 14;  // the code looks to the side
  eye->y = 7;

  face->gotoAndStop(2);
  EXPECT_EQ(face->find("leftEye"), eye);
  EXPECT_EQ(apple->x, 14);
  EXPECT_EQ(eye->y, 7);  // the timeline does not move it here, so the code's place stays

  face->gotoAndStop(3);
  EXPECT_EQ(face->find("leftEye"), eye);
  // The placement in the art changed from -30 to -25 between frames 2 and 3, and such a change is
  // applied over what the node had.
  EXPECT_EQ(eye->x, -25);  // the timeline moves it here

  face->gotoAndStop(4);  // same name, another symbol: another node
  auto other = std::dynamic_pointer_cast<engine::SymbolClip>(face->find("leftEye"));
  ASSERT_TRUE(other);
  // An instance is kept when both its name and its symbol match; the name alone is not enough.
  EXPECT_EQ(other->symbol(), "OtherEye");

  face->gotoAndStop(5);
  EXPECT_FALSE(face->find("leftEye"));
  face->gotoAndStop(6);
  ASSERT_TRUE(face->find("leftEye"));
  // The test still holds the old eye, so its address cannot be used again and the comparison is a
  // real one. The new eye starts from the art, with its apple at 0 and not at the 14 set above.
  EXPECT_NE(face->find("leftEye"), eye);
  EXPECT_EQ(face->find("leftEye.apple")->x, 0);
}

TEST_F(AssetLibraryTest, NestedPathsReachIntoInstancesAndGroupsThatShareTheirParts) {
  // Visibility is hidden in three ways here: on the named group body, on the drawing d1 itself,
  // and on an unnamed group around d2.
  add(R"svg(
    <defs><circle id="white" r="20" fill="#fff"/></defs>
    <g id="Eye" data-symbol="Eye"><use href="#white"/><circle data-name="apple" r="8"/></g>
    <g id="Head" data-symbol="Head">
      <use data-name="leftEye" href="#Eye" x="-30"/>
      <use data-name="rightEye" href="#Eye" x="30"/>
    </g>
    <g data-symbol="Figure">
      <g data-name="body" visibility="hidden">
        <g data-name="ins">
          <circle data-name="d1" r="5" visibility="hidden"/>
          <g visibility="hidden"><circle data-name="d2" r="5"/></g>
        </g>
      </g>
      <use data-name="head" href="#Head" y="-50"/>
    </g>)svg");
  auto figure = clip("Figure");
  ASSERT_TRUE(figure->find("head.leftEye.apple"));
  // The y of a use element ends up in the node's own position.
  EXPECT_EQ(figure->find("head")->y, -50);
  EXPECT_EQ(figure->find("head.rightEye")->x, 30);
  const NodePtr spot = figure->find("body.ins.d1");
  ASSERT_TRUE(spot);
  EXPECT_FALSE(spot->visible);
  EXPECT_FALSE(figure->find("body")->visible);
  // The flag is each node's own: ins sits inside the hidden body and still says visible, so
  // showing body is enough to bring ins back.
  EXPECT_TRUE(figure->find("body.ins")->visible);
  // The spots' drawings do not hide themselves: showing the nodes shows them.
  for (const char* path : {"body.ins.d1", "body.ins.d2"}) {
    SCOPED_TRACE(path);
    auto art = figure->findAs<ArtNode>(path);
    ASSERT_TRUE(art);
    // For d2 the hidden attribute stood on the unnamed group around it, and the named child takes
    // it over.
    EXPECT_FALSE(art->visible);
    // If the markup kept the attribute, setting visible on the node would still draw nothing.
    EXPECT_EQ(art->piece().body.find("hidden"), std::string::npos);
  }

  // The eye white is drawn once: both eyes of both figures share its piece,
  // and the piece carries the part it uses.
  const auto white = [](const NodePtr& eye) {
    // The eye's first child is the use of the white circle. The lambda returns an address, so
    // equal results mean one shared piece, not two pieces with equal contents.
    return &std::dynamic_pointer_cast<ArtNode>(eye->childAt(0))->piece();
  };
  auto second = clip("Figure");
  EXPECT_EQ(white(figure->find("head.leftEye")), white(figure->find("head.rightEye")));
  EXPECT_EQ(white(figure->find("head.leftEye")), white(second->find("head.leftEye")));
  // A piece is drawn by itself, away from its document, so the element its use refers to has to
  // travel along in the markup.
  EXPECT_NE(white(figure->find("head.leftEye"))->body.find("id=\"white\""), std::string::npos);
}

TEST_F(AssetLibraryTest, TransformsBecomeNodePlacements) {
  struct Case {
    const char* element;
    // The nine numbers of a matrix go row by row: a c e, then b d f, then 0 0 1.
    engine::Matrix expected;  // a c e / b d f
    double alpha = 1;
  };
  // Both the sine and the cosine of 45 degrees, about 0.7071. In the case with rotate(-45) and
  // scale(2), a, c and d are 2r and b is -2r, while the translation of 5, 6 stays as written
  // because it comes first.
  const double r = std::sqrt(0.5);
  // Two cases worked through: x="3" y="4" after scale(2) lands at 2 * 3 = 6 and 2 * 4 = 8. In the
  // nested groups, x="1" is doubled and then moved by 100, which gives 102, and the two opacities
  // multiply to 0.5 * 0.5 = 0.25.
  const Case cases[] = {
      {R"svg(<use data-name="it" href="#Dot" transform="translate(10 20)"/>)svg",
       {{1, 0, 10, 0, 1, 20, 0, 0, 1}}},
      {R"svg(<use data-name="it" href="#Dot" transform="rotate(90)"/>)svg",
       {{0, -1, 0, 1, 0, 0, 0, 0, 1}}},
      {R"svg(<use data-name="it" href="#Dot" transform="scale(2 3)"/>)svg",
       {{2, 0, 0, 0, 3, 0, 0, 0, 1}}},
      {R"svg(<use data-name="it" href="#Dot" transform="translate(5 6) rotate(-45) scale(2)"/>)svg",
       {{2 * r, 2 * r, 5, -2 * r, 2 * r, 6, 0, 0, 1}}},
      // A mirrored instance.
      {R"svg(<use data-name="it" href="#Dot" transform="scale(-1 1)"/>)svg",
       {{-1, 0, 0, 0, 1, 0, 0, 0, 1}}},
      // A use's x and y come after its transform.
      {R"svg(<use data-name="it" href="#Dot" x="3" y="4" transform="scale(2)"/>)svg",
       {{2, 0, 6, 0, 2, 8, 0, 0, 1}}},
      // Plain groups around a named child pass on their transform and opacity.
      {R"svg(<g transform="translate(100 0)" opacity="0.5"><g transform="scale(2)">
            <use data-name="it" href="#Dot" x="1" opacity="0.5"/></g></g>)svg",
       {{2, 0, 102, 0, 2, 0, 0, 0, 1}},
       0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    // Each case defines the symbols Dot and S again, so it needs a library of its own; in a shared
    // one they would count as drawn twice.
    engine::AssetLibrary lib;
    ASSERT_TRUE(lib.addDocument(
        "t.svg", wrap(std::string(R"svg(<g id="Dot" data-symbol="Dot"><circle r="2"/></g>
                                     <g data-symbol="S">)svg") +
                      c.element + "</g>")));
    auto s = lib.createClip("S");
    const NodePtr it = s->find("it");
    ASSERT_TRUE(it);
    const engine::Matrix m = it->localMatrix();
    // Rotations go through sines and cosines, so the elements are compared within a tolerance and
    // not for equality.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], c.expected[i], 1e-9) << "element " << i;
    EXPECT_DOUBLE_EQ(it->alpha, c.alpha);
    EXPECT_TRUE(lib.problems().empty());
  }
}

TEST_F(AssetLibraryTest, TextFieldsTakeTheirBoxFormatAndDefaultTextFromTheArt) {
  // The two fields take their format from different places: attributes of their own, a style
  // attribute on answer, and for title the fill and font of the group around it.
  add(R"svg(
    <g data-symbol="Panel">
      <g fill="#123456" font-family="'Andika', sans-serif">
        <text data-text="true" data-name="title" x="10" y="20" data-width="300" data-height="60"
              font-size="40" font-weight="bold" text-anchor="middle">Bonjour   les amis</text>
        <text data-text="true" data-name="answer" x="0" y="100" data-width="200" data-height="90"
              style="font-size:30px" fill="#ff0000" text-anchor="end" data-multiline="true"
              data-editable="true" data-maxchars="10"><tspan>Une</tspan><tspan>réponse</tspan></text>
      </g>
    </g>)svg");
  auto panel = clip("Panel");
  auto title = panel->findAs<engine::TextField>("title");
  auto answer = panel->findAs<engine::TextField>("answer");
  ASSERT_TRUE(title && answer);

  EXPECT_EQ(title->x, 10);
  EXPECT_EQ(title->y, 20);
  EXPECT_EQ(title->width(), 300);
  EXPECT_EQ(title->height(), 60);
  // The run of three spaces in the art becomes one, as SVG text normally does.
  EXPECT_EQ(title->text(), "Bonjour les amis");
  // The first family in the list is taken, without its quotes.
  EXPECT_EQ(title->format().font, "Andika");
  EXPECT_EQ(title->format().size, 40);
  EXPECT_EQ(title->format().color, 0x123456u);  // inherited from the group
  EXPECT_EQ(title->format().align, engine::TextAlign::Center);
  EXPECT_TRUE(title->format().bold);
  EXPECT_FALSE(title->editable);
  EXPECT_FALSE(title->multiline);

  // Each tspan becomes a line of its own, joined by a newline.
  EXPECT_EQ(answer->text(), "Une\nréponse");
  // This size comes from the style attribute; the element has no font-size attribute.
  EXPECT_EQ(answer->format().size, 30);
  EXPECT_EQ(answer->format().color, 0xff0000u);
  EXPECT_EQ(answer->format().align, engine::TextAlign::Right);
  EXPECT_FALSE(answer->format().bold);
  EXPECT_TRUE(answer->multiline);
  // Nothing in the art asks for wrapping by name: it comes with data-multiline.
  EXPECT_TRUE(answer->wordWrap());
  EXPECT_TRUE(answer->editable);
  EXPECT_EQ(answer->maxChars, 10u);
}

TEST_F(AssetLibraryTest, HitAreasTakeThePointerWhileDrawingNothing) {
  add(R"svg(
    <g data-symbol="Button">
      <rect x="0" y="0" width="20" height="20" fill="#f00"/>
      <circle data-hit="true" data-name="hit" cx="50" cy="50" r="30" fill="none"/>
    </g>)svg");
  auto button = library.createClip("Button");
  button->x = 100;
  button->y = 100;
  stage->addChild(button);
  auto hit = button->findAs<engine::HitArea>("hit");
  ASSERT_TRUE(hit);
  for (const auto& group : hit->graphics().groups()) {
    // The art says fill="none", yet the shape must have a fill, with alpha 0: it is there for the
    // pointer to hit and leaves nothing to see.
    ASSERT_TRUE(group.fill);
    EXPECT_EQ(group.fill->alpha, 0);
    EXPECT_FALSE(group.line);
  }
  // With the button at 100, 100, the circle is centred on (150, 150) with radius 30.
  EXPECT_EQ(stage->pointerTargetAt({150, 150}), hit.get());
  // 29 units from the centre, just inside the radius.
  EXPECT_EQ(stage->pointerTargetAt({179, 150}), hit.get());
  // 25 units away on both axes is about 35.4 from the centre, so the circle misses it. The red
  // square ends at 120 and does not catch it either.
  EXPECT_EQ(stage->pointerTargetAt({175, 175}), nullptr);  // inside its box, outside the circle
}

TEST_F(AssetLibraryTest, ClipPathsBecomeMasksThatStayWhileCodeMovesWhatTheyClip) {
  add(R"svg(
    <defs>
      <clipPath id="eye"><circle r="20"/></clipPath>
      <rect id="lid" x="-25" y="-50" width="50" height="50"/>
    </defs>
    <g data-symbol="CloseUp">
      <g data-frame="1">
        <g clip-path="url(#eye)"><use data-name="ins" href="#lid" transform="translate(0 -10)"/></g>
        <g clip-path="url(#eye)"><circle data-name="shine" r="3"/></g>
      </g>
      <g data-frame="2"><g clip-path="url(#eye)"><use data-name="ins" href="#lid" transform="translate(0 -10)"/></g></g>
      <g data-frame="3"><use data-name="ins" href="#lid" transform="translate(0 -10)"/></g>
    </g>)svg");
  auto closeUp = clip("CloseUp");
  closeUp->x = 200;
  closeUp->y = 200;
  stage->addChild(closeUp);
  const NodePtr lid = closeUp->find("ins");
  ASSERT_TRUE(lid);
  auto mask = std::dynamic_pointer_cast<engine::MaskShape>(lid->mask());
  ASSERT_TRUE(mask);
  // The mask is a child of the clip, beside the lid and not inside it. That is why moving the lid
  // leaves the outline where it is.
  EXPECT_EQ(mask->parent(), closeUp.get());
  EXPECT_TRUE(mask->isMask());
  // Both groups are clipped by the one outline.
  EXPECT_EQ(closeUp->find("shine")->mask(), mask);
  int masks = 0;
  // The comparison adds 1 for each child that is a mask, so a second outline for the second group
  // would show up here.
  for (const auto& child : closeUp->children())
    masks += std::dynamic_pointer_cast<engine::MaskShape>(child) != nullptr;
  EXPECT_EQ(masks, 1);

  // The lid spans y -60 to -10 here: below it, inside the eye, nothing is hit.
  EXPECT_EQ(stage->pointerTargetAt({200, 210}), nullptr);
  lid->y = 30;  // the code half closes the eye: the lid now spans -20 to 30
  // The point is (0, 10) in the clip: inside the circle of radius 20 and now covered by the lid.
  EXPECT_EQ(stage->pointerTargetAt({200, 210}), lid.get());
  // Below the eye the lid is cut away by the mask, which did not move.
  EXPECT_EQ(stage->pointerTargetAt({200, 225}), nullptr);
  EXPECT_EQ(mask->x, 0);
  EXPECT_EQ(mask->y, 0);

  closeUp->gotoAndStop(2);  // the same lid under the same mask
  EXPECT_EQ(closeUp->find("ins"), lid);
  EXPECT_EQ(lid->mask(), mask);
  // Frame 2 places the lid as frame 1 does, so the 30 set by code is kept, as for any instance
  // that the timeline does not move.
  EXPECT_EQ(lid->y, 30);

  closeUp->gotoAndStop(3);  // no clip path: a lid of its own, unmasked
  // Name and source are the same as before, but an unclipped child does not match a clipped one,
  // so a new node is made.
  EXPECT_NE(closeUp->find("ins"), lid);
  EXPECT_FALSE(closeUp->find("ins")->mask());
  // No child of frame 3 uses the mask, so it has left the clip. The test's own pointer is what
  // lets it be looked at here.
  EXPECT_FALSE(mask->parent());
}

// --- mistakes ---

TEST_F(AssetLibraryTest, MissingSymbolsAreReportedAndEmptyOnesStandIn) {
  add(R"svg(<g data-symbol="Pen"><use data-name="goat" data-instance="Goat"/></g>)svg");
  EXPECT_FALSE(library.has("Lion"));
  testing::internal::CaptureStderr();
  auto lion = library.createClip("Lion");
  const std::string said = testing::internal::GetCapturedStderr();
  // A missing symbol gives an empty clip of one frame instead of null, so the caller can go on
  // using the result.
  ASSERT_TRUE(lion);
  EXPECT_EQ(lion->numChildren(), 0u);
  EXPECT_EQ(lion->totalFrames(), 1);
  EXPECT_NE(said.find("\"Lion\""), std::string::npos);

  auto pen = library.createClip("Pen");  // its goat is missing from the art
  // The child that could not be made is still there under its name, empty, and code that looks it
  // up finds a node.
  ASSERT_TRUE(pen->find("goat"));
  EXPECT_EQ(pen->find("goat")->numChildren(), 0u);

  auto bitmap = library.createBitmapData("Fence");
  ASSERT_TRUE(bitmap);
  // With no art there is no declared size to follow, and the bitmap is one pixel wide.
  EXPECT_EQ(bitmap->width(), 1);

  const auto problems = library.problems();
  // Looks for the name with its quotes, so a longer name that merely contains it does not count.
  const auto mentions = [&](const std::string& name) {
    for (const auto& p : problems)
      if (p.find(name) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("\"Lion\""));
  EXPECT_TRUE(mentions("\"Goat\""));
  EXPECT_TRUE(mentions("\"Fence\""));
}

TEST_F(AssetLibraryTest, VerifyChecksWhatTheGameDrives) {
  add(R"svg(
    <g id="Eye" data-symbol="Eye"><circle data-name="apple" r="8"/></g>
    <g id="Head" data-symbol="Head">
      <g data-frame="1"><use data-name="leftEye" href="#Eye"/></g>
      <g data-frame="2" data-label="eat"><use data-name="leftEye" href="#Eye"/></g>
      <g data-frame="3-6"><use data-name="leftEye" href="#Eye"/></g>
    </g>
    <g data-symbol="Figure">
      <g data-name="body"><g data-name="ins"><circle data-name="d1" r="5"/></g></g>
      <use data-name="head" href="#Head"/>
    </g>)svg");
  struct Case {
    const char* symbol;
    int frames;
    // A label written as "head:eat" is looked up on the child named before the colon; a plain
    // "eat" is looked up on the symbol itself.
    std::vector<std::string> labels, children;
    bool ok;
  };
  // Each failing row has a single thing wrong. Head has six frames through its 3-6 range, so 7 is
  // too many; body exists but has no "eat" label, while tail does not exist at all.
  const Case cases[] = {
      {"Figure", 1, {"head:eat"}, {"head", "head.leftEye.apple", "body.ins.d1"}, true},
      {"Head", 6, {"eat"}, {"leftEye"}, true},
      {"Head", 7, {}, {}, false},
      {"Head", 1, {"sick"}, {}, false},
      {"Figure", 1, {"body:eat"}, {}, false},
      {"Figure", 1, {"tail:eat"}, {}, false},
      {"Figure", 1, {}, {"head.nose"}, false},
      {"Figure", 1, {}, {"head.leftEye.apple.shine"}, false},  // apple is a drawing
      {"Lion", 1, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.symbol << " " << c.frames);
    testing::internal::CaptureStderr();
    EXPECT_EQ(library.verify(c.symbol, c.frames, c.labels, c.children), c.ok);
    // Checks both directions: a failed verify says something on stderr, and a good one stays
    // silent.
    EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), c.ok);
  }
  // The second argument is a path inside the symbol, and the result describes the clip found
  // there, here Head with its six frames.
  const auto head = library.info("Figure", "head");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->totalFrames, 6);
  EXPECT_FALSE(library.info("Figure", "body.ins.d1"));  // a drawing, not a clip
}

TEST_F(AssetLibraryTest, MistakesInTheArtAreReported) {
  struct Case {
    // Each string becomes a document of its own. The "drawn twice" case needs this, as it puts the
    // same symbol in two files.
    std::vector<std::string> files;
    const char* expected;
  };
  const std::string ok = R"svg(<g data-symbol="Dot"><circle r="2"/></g>)svg";
  const Case cases[] = {
      {{R"svg(<g data-symbol="A"><g data-frame="one"/></g>)svg"}, "data-frame=\"one\""},
      {{R"svg(<g data-symbol="A"><g data-frame="1" data-label="x"/><g data-frame="2" data-label="x"/></g>)svg"},
       "used twice"},
      {{R"svg(<g data-symbol="A"><g data-frame="2"/></g>)svg"}, "start at 2"},
      {{R"svg(<g data-symbol="A"><g data-frame="1-3"/><g data-frame="2"/></g>)svg"},
       "already drawn"},
      {{R"svg(<g id="D" data-symbol="D"/><g data-symbol="A"><use data-name="d" href="#D" transform="skewX(30)"/></g>)svg"},
       "skewed"},
      {{R"svg(<g data-symbol="A"><g clip-path="url(#nothing)"><rect data-name="r" width="2" height="2"/></g></g>)svg"},
       "not a <clipPath>"},
      {{R"svg(<g data-symbol="A"><text data-name="t" width="2"/><rect data-text="true"/></g>)svg"},
       "<text> element"},
      {{ok, ok}, "drawn twice"},
      {{R"svg(<g data-symbol="A"><circle data-name="x" r="1"/><rect data-name="x" width="1"/></g>)svg"},
       "two children named \"x\""},
      {{R"svg(<defs><g id="eye"><circle data-name="apple" r="2"/></g></defs>
              <g data-symbol="A"><use href="#eye"/></g>)svg"},
       "make it a symbol"},
      {{R"svg(<g data-symbol="A" data-size="big"/>)svg"}, "data-size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // A new library for each case, so that a problem left by an earlier one cannot satisfy this
    // one.
    engine::AssetLibrary lib;
    for (std::size_t i = 0; i < c.files.size(); ++i)
      lib.addDocument(std::to_string(i) + ".svg", wrap(c.files[i]));
    testing::internal::CaptureStderr();
    const auto problems = lib.validate();
    testing::internal::GetCapturedStderr();
    bool found = false;
    // One matching message is enough; a case may bring up other problems besides the one it is
    // about.
    for (const auto& p : problems) found = found || p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << (problems.empty() ? "no problem" : problems.front());
  }

  engine::AssetLibrary lib;
  testing::internal::CaptureStderr();
  // The inner g is left open, so this is not well-formed XML. The next document is well-formed,
  // but its root is not an svg element.
  EXPECT_FALSE(lib.addDocument("broken.svg", "<svg><g></svg>"));
  EXPECT_FALSE(lib.addDocument("html.svg", "<html/>"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("broken.svg"), std::string::npos);
  // One problem for each refused document.
  EXPECT_EQ(lib.problems().size(), 2u);
}

// --- rasters ---

TEST_F(AssetLibraryTest, RastersAreMadeOncePerPieceAndScaleAndSharedByInstances) {
  // Three pairs of two eyes are six nodes, all drawn from the one rectangle in Eye.
  add(R"svg(
    <g id="Eye" data-symbol="Eye"><rect width="20" height="10" fill="#fff"/></g>
    <g data-symbol="Pair"><use href="#Eye"/><use href="#Eye" x="40"/></g>)svg");
  auto rasterizer = std::make_shared<test::RecordingRasterizer>();
  library.setRasterizer(rasterizer);
  std::vector<std::shared_ptr<Clip>> pairs;
  for (int i = 0; i < 3; ++i) pairs.push_back(clip("Pair"));
  const auto art = [&](int pair, int eye) {
    // The pair's child is the instance of Eye, and the first child of that is the drawing.
    return std::dynamic_pointer_cast<ArtNode>(pairs[pair]->childAt(eye)->childAt(0));
  };
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    // Requests pile up over both scales, so each pass counts from where it started.
    const auto before = rasterizer->requests.size();
    const engine::Raster first = art(0, 0)->rasterAt(scale);
    for (int p = 0; p < 3; ++p)
      for (int e = 0; e < 2; ++e) EXPECT_EQ(art(p, e)->rasterAt(scale).pixels, first.pixels);
    // Seven calls at this scale, the first one and then one for each of the six eyes, cost a
    // single request.
    EXPECT_EQ(rasterizer->requests.size(), before + 1);
    // The 20 x 10 drawing, with a pixel of soft edge around it.
    ASSERT_TRUE(first.pixels);
    EXPECT_EQ(first.pixels->width(), 20 * scale + 2);
    EXPECT_EQ(first.pixels->height(), 10 * scale + 2);
    // The area is in the drawing's own units, so the edge of one pixel gets thinner as the scale
    // grows. At scale 2 the area starts at -0.5 and is 21 units wide, which makes the 42 pixels
    // checked above.
    EXPECT_DOUBLE_EQ(first.area.x, -1 / scale);
    EXPECT_DOUBLE_EQ(first.area.width, 20 + 2 / scale);
    const auto& req = rasterizer->requests.back();
    EXPECT_EQ(req.width, first.pixels->width());
    EXPECT_NE(req.svg.find("viewBox="), std::string::npos);
  }
  // Near scales share a step, so a node growing by a few percent reuses it.
  const auto count = rasterizer->requests.size();
  EXPECT_EQ(art(0, 0)->rasterAt(1.95).pixels, art(0, 0)->rasterAt(2).pixels);
  EXPECT_EQ(rasterizer->requests.size(), count);
  // 1.5 is too far from 2 to share its step and gets a raster of its own.
  EXPECT_NE(art(0, 0)->rasterAt(1.5).pixels, art(0, 0)->rasterAt(2).pixels);
}

TEST_F(AssetLibraryTest, ArtFromAnAsynchronousRasteriserShowsOnALaterFrame) {
  add(R"svg(<g id="Dot" data-symbol="Dot"><circle r="5" fill="#f00"/></g>
         <g data-symbol="Dots"><use href="#Dot"/><rect x="20" width="5" height="5"/></g>)svg");
  // The argument makes the rasterizer asynchronous: a request is taken at once and its pixels are
  // handed over later.
  auto rasterizer = std::make_shared<test::RecordingRasterizer>(true);
  library.setRasterizer(rasterizer);
  auto dot = clip("Dot");
  stage->addChild(dot);
  auto art = std::dynamic_pointer_cast<ArtNode>(dot->childAt(0));
  ASSERT_TRUE(art);
  const auto version = art->contentVersion();
  EXPECT_FALSE(art->rasterAt(1).pixels);  // asked for, not there yet
  // Asking must not count as a change by itself; the content version moves when the pixels come
  // in.
  EXPECT_EQ(art->contentVersion(), version);
  clock().advanceToNextFrame();
  EXPECT_GT(art->contentVersion(), version);  // the renderer will ask again
  EXPECT_TRUE(art->rasterAt(1).pixels);

  // Preparing a screen asks for every piece, nested symbols included.
  library.prepare({"Dots"}, 2);
  // Two pieces are waiting: the rectangle of Dots and the circle of the nested Dot. The circle was
  // rastered above at scale 1, which is no use at scale 2.
  EXPECT_EQ(library.pendingRasters(), 2u);
  library.poll();
  EXPECT_EQ(library.pendingRasters(), 0u);
  const auto made = rasterizer->requests.size();
  auto dots = clip("Dots");
  for (const auto& child : {dots->childAt(0)->childAt(0), dots->childAt(1)})
    EXPECT_TRUE(std::dynamic_pointer_cast<ArtNode>(child)->rasterAt(2).pixels);
  // The clip was made after the rasters, yet finds them by piece and scale without a new request.
  EXPECT_EQ(rasterizer->requests.size(), made);
}

TEST_F(AssetLibraryTest, LateArtIsAnnouncedOnceByThePollAfterItCameIn) {
  add(R"svg(<g id="Dot" data-symbol="Dot"><circle r="5" fill="#f00"/></g>
         <g data-symbol="Tile" data-size="8 6"><rect width="8" height="6"/></g>)svg");
  auto rasterizer = std::make_shared<test::RecordingRasterizer>(true);
  library.setRasterizer(rasterizer);
  int announced = 0;
  auto sub = library.onArtArrived([&] { ++announced; });
  library.poll();
  EXPECT_EQ(announced, 0);  // nothing asked for, nothing came

  // A bitmap handed out blank fills in when its drawing comes.
  auto tile = library.createBitmapData("Tile");
  // Blank means fully transparent, so zero in all four channels.
  EXPECT_EQ(tile->getPixel32(0, 0), 0u);
  library.poll();
  EXPECT_EQ(announced, 1);
  // The bitmap handed out earlier is filled in place; the caller does not have to ask for another.
  EXPECT_NE(tile->getPixel32(0, 0), 0u);
  library.poll();
  EXPECT_EQ(announced, 1);

  // Art a node collected on its own frame is still announced by the next poll.
  auto dot = clip("Dot");
  stage->addChild(dot);
  auto art = std::dynamic_pointer_cast<ArtNode>(dot->childAt(0));
  ASSERT_TRUE(art);
  EXPECT_FALSE(art->rasterAt(1).pixels);
  clock().advanceToNextFrame();
  EXPECT_TRUE(art->rasterAt(1).pixels);
  // The clock frame gave the node its pixels but did not tell the listener. That is left to the
  // poll below.
  EXPECT_EQ(announced, 1);
  library.poll();
  EXPECT_EQ(announced, 2);

  // Dropping the subscription ends the calls, so the count stays at 2 through the last poll.
  sub.reset();
  library.createBitmapData("Tile");
  library.poll();
  EXPECT_EQ(announced, 2);
}

TEST_F(AssetLibraryTest, RastersNobodyUsedLatelyGoWhenOverBudget) {
  add(R"svg(<g data-symbol="Big"><rect width="100" height="100"/></g>
         <g data-symbol="Other"><rect width="100" height="100" fill="#f00"/></g>)svg");
  auto rasterizer = std::make_shared<test::RecordingRasterizer>();
  library.setRasterizer(rasterizer);
  // A raster here is 100 + 2 pixels a side, and at four bytes a pixel that makes 102 * 102 * 4 =
  // 41,616 bytes. Two would need 83,232, which is over the budget.
  library.cache().setBudget(60000);  // room for one 102 x 102 raster
  auto big = std::dynamic_pointer_cast<ArtNode>(clip("Big")->childAt(0));
  auto other = std::dynamic_pointer_cast<ArtNode>(clip("Other")->childAt(0));
  big->rasterAt(1);
  other->rasterAt(1);
  // Drawing other went over the budget, and big, used longer ago, was the one dropped.
  EXPECT_EQ(library.cache().stats().entries, 1u);
  other->rasterAt(1);  // just used: kept
  EXPECT_EQ(rasterizer->requests.size(), 2u);
  big->rasterAt(1);  // gone: made again
  EXPECT_EQ(rasterizer->requests.size(), 3u);
  // A raster bigger than the whole budget is still given to whoever asks.
  library.cache().setBudget(1000);
  // At scale 2 this raster takes 202 * 202 * 4 = 163,216 bytes against a budget of 1000, and the
  // caller must still get its pixels.
  EXPECT_TRUE(other->rasterAt(2).pixels);
}

TEST_F(AssetLibraryTest, ReleasedRastersAreDrawnAgainOnlyWhenPixelsAreWanted) {
  add(R"svg(<g data-symbol="Dot"><circle cx="10" cy="10" r="10" fill="#f00"/></g>)svg");
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async);
    auto rasterizer = std::make_shared<test::RecordingRasterizer>(async);
    // One library serves both passes, and the counts below start from zero requests: a new
    // rasterizer has to draw the circle anew even though the last one did so already.
    library.setRasterizer(rasterizer);
    auto dot = clip("Dot");
    stage->addChild(dot);
    auto art = std::dynamic_pointer_cast<ArtNode>(dot->childAt(0));
    ASSERT_TRUE(art);
    if (async) {
      // The first call here merely places the request, and the poll collects the pixels that the
      // call below expects.
      art->rasterAt(1);
      library.poll();
    }
    const engine::Raster raster = art->rasterAt(1);
    ASSERT_TRUE(raster.pixels);
    // A raster hands out its pixels as const. The cast lets the test take the renderer's part,
    // which is to release them.
    auto& pixels = const_cast<engine::PixelBuffer&>(*raster.pixels);
    const auto version = pixels.version();
    // The count of remade rasters runs on over both passes, so the check at the end uses the
    // difference.
    const auto remadeBefore = library.cache().stats().remade;
    // As the renderer does once a texture holds them.
    pixels.releasePixels();
    EXPECT_TRUE(pixels.released());
    // The entry stays in the cache and is counted as released, but its pixels no longer weigh on
    // the budget.
    EXPECT_EQ(library.cache().stats().bytes, 0u);
    EXPECT_EQ(library.cache().stats().released, 1u);
    EXPECT_EQ(rasterizer->requests.size(), 1u);

    if (async) {
      // A browser draws them again later; meanwhile the node shows nothing,
      // then is told to draw again, with the same buffer.
      EXPECT_FALSE(pixels.restorePixels());
      EXPECT_TRUE(pixels.pixels().empty());
      EXPECT_FALSE(art->rasterAt(1).pixels);
      const auto content = art->contentVersion();
      clock().advanceToNextFrame();
      EXPECT_GT(art->contentVersion(), content);
      // The restored pixels are in the buffer that was handed out at the start, so whoever still
      // holds it sees them too.
      EXPECT_EQ(art->rasterAt(1).pixels, raster.pixels);
    } else {
      // Hit tests are answered from the ink of the first one, drawn again
      // for it once and let go again.
      EXPECT_TRUE(art->hitTestPoint({10, 10}, true));
      EXPECT_EQ(rasterizer->requests.size(), 2u);
      EXPECT_TRUE(pixels.released());
      EXPECT_TRUE(art->hitTestPoint({12, 8}, true));
      EXPECT_FALSE(art->hitTestPoint({30, 8}, true));
      // The second and third points cost no new request, as the ink kept from the first test
      // answers them.
      EXPECT_EQ(rasterizer->requests.size(), 2u);
    }
    // In the synchronous pass the buffer is still released at this point, so reading a pixel is
    // what has it drawn again.
    EXPECT_EQ(pixels.getPixel32(20, 20), 0xFF336699u);  // the rasteriser's colour
    EXPECT_FALSE(pixels.released());
    // The pixels came back the same as before, so their return does not count as a change of
    // content.
    EXPECT_EQ(pixels.version(), version);
    // Once when asynchronous, for the clock frame above. Twice when synchronous: for the first hit
    // test and for the pixel read just now.
    EXPECT_EQ(library.cache().stats().remade - remadeBefore, async ? 1u : 2u);
    // Takes this pass's dot off the stage, so that the next pass starts without it.
    stage->removeChild(dot.get());
  }
}

TEST_F(AssetLibraryTest, AGrowingPieceLeavesNoTrailOfScalesButTwoShownAtOnceStay) {
  add(R"svg(<g data-symbol="Dot"><circle r="5" fill="#f00"/></g>)svg");
  auto rasterizer = std::make_shared<test::RecordingRasterizer>();
  library.setRasterizer(rasterizer);
  auto art = std::dynamic_pointer_cast<ArtNode>(clip("Dot")->childAt(0));
  ASSERT_TRUE(art);
  // As the renderer draws it, frame after frame, each raster on a texture.
  const auto draw = [&](double scale) {
    const engine::Raster r = art->rasterAt(scale);
    const_cast<engine::PixelBuffer&>(*r.pixels).releasePixels();
    // A weak pointer, so the trail itself keeps no raster alive and expired() tells whether the
    // cache has let go.
    return std::weak_ptr<const engine::PixelBuffer>(r.pixels);
  };
  std::vector<std::weak_ptr<const engine::PixelBuffer>> trail;
  // Four scales far enough apart to need a raster each, shown for three frames, with one poll at
  // the start of a frame.
  for (const double scale : {1.0, 1.2, 1.45, 1.7}) {
    for (int frame = 0; frame < 3; ++frame) {
      library.poll();
      trail.push_back(draw(scale));
    }
  }
  // Of the four rasters made, the one still being drawn is left. The older scales went although
  // nothing here set a small budget.
  EXPECT_EQ(library.cache().stats().entries, 1u);
  EXPECT_TRUE(trail.front().expired());
  EXPECT_EQ(rasterizer->requests.size(), 4u);
  EXPECT_FALSE(trail.back().expired());

  // Shown at two scales on the same frames, both are kept, whichever comes first.
  for (int frame = 0; frame < 5; ++frame) {
    library.poll();
    // The larger scale is drawn first on the first frame and the smaller one first on the others,
    // so the order within a frame must not decide which is kept.
    draw(frame == 0 ? 2 : 1);
    draw(frame == 0 ? 1 : 2);
  }
  EXPECT_EQ(library.cache().stats().entries, 2u);
  // Four from the growing piece and two more. Scale 1 is among those two, because its first raster
  // was dropped on the way.
  EXPECT_EQ(rasterizer->requests.size(), 6u);
}

TEST_F(AssetLibraryTest, BitmapsHaveTheirDeclaredSizeAndAreFreshCopies) {
  add(R"svg(<g data-symbol="Tile" data-size="8 6"><rect width="8" height="6" fill="#f00"/></g>)svg");
  testing::internal::CaptureStderr();
  // With no rasterizer set, the bitmap still has its declared size, so code that depends on its
  // dimensions keeps working, and a message names the symbol.
  auto blank = library.createBitmapData("Tile");  // nothing can draw it yet
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Tile"), std::string::npos);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->width(), 8);
  EXPECT_EQ(blank->height(), 6);
  EXPECT_EQ(blank->getPixel32(3, 3), 0u);

  auto rasterizer = std::make_shared<test::RecordingRasterizer>(false, 0xFFCC2200);
  library.setRasterizer(rasterizer);
  auto a = library.createBitmapData("Tile");
  auto b = library.createBitmapData("Tile");
  // Two bitmaps and one request: the drawing is made once and its pixels are copied for each
  // caller.
  ASSERT_EQ(rasterizer->requests.size(), 1u);
  const auto& req = rasterizer->requests.front();
  // Exactly the declared 8 x 6, without the extra edge pixel that the raster of a node gets.
  EXPECT_EQ(req.width, 8);
  EXPECT_EQ(req.height, 6);
  EXPECT_NE(req.svg.find("viewBox=\"0 0 8 6\""), std::string::npos);
  EXPECT_EQ(a->getPixel32(7, 5), 0xFFCC2200u);
  a->setPixel32(0, 0, 0);  // the game draws on its copy
  EXPECT_EQ(b->getPixel32(0, 0), 0xFFCC2200u);
  // A bitmap asked for after the change is fresh as well, so writing to a copy does not reach what
  // later copies are made from.
  EXPECT_EQ(library.createBitmapData("Tile")->getPixel32(0, 0), 0xFFCC2200u);
}

TEST_F(AssetLibraryTest, BitmapPixelsLeaveMemoryOnceOnATextureButWhatTheGameDrewStays) {
  add(R"svg(<g data-symbol="Tile" data-size="8 6"><rect width="8" height="6" fill="#f00"/></g>)svg");
  auto rasterizer = std::make_shared<test::RecordingRasterizer>(false, 0xFFCC2200);
  library.setRasterizer(rasterizer);
  auto drawnOn = library.createBitmapData("Tile");
  auto shown = library.createBitmapData("Tile");
  EXPECT_EQ(rasterizer->requests.size(), 1u);
  // As the renderer does once their textures hold them.
  for (const auto& bitmap : {drawnOn, shown}) {
    bitmap->releasePixels();
    // Straight from the art, a bitmap may drop its pixels, because they can be drawn again on
    // demand.
    EXPECT_TRUE(bitmap->released());
  }
  // The write changes one pixel, but the other 47 must be right too, so the art is drawn back in
  // first. That is the second request.
  drawnOn->setPixel32(0, 0, 0xFF00FF00);  // drawn again first, then drawn on
  EXPECT_EQ(rasterizer->requests.size(), 2u);
  drawnOn->releasePixels();
  // The green pixel exists nowhere but in this buffer, and drawing the art again would lose it, so
  // releasing now leaves the pixels in place.
  EXPECT_FALSE(drawnOn->released());
  EXPECT_EQ(drawnOn->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_EQ(drawnOn->getPixel32(7, 5), 0xFFCC2200u);
  EXPECT_EQ(shown->getPixel32(0, 0), 0xFFCC2200u);
  // The third request comes from reading shown, which was still released. Reading drawnOn asked
  // for nothing, since it had kept its pixels.
  EXPECT_EQ(rasterizer->requests.size(), 3u);
}

}  // namespace
