/*
 * Checks the map: a meadow that fades in first, then the park picture, the shop icon, the music
 * switch and one habitat per chosen animal. The fixture supplies simple symbols of its own, puts a
 * fake entry object in the model to collect the names of the screens reported, and records each
 * drawing into a pixel buffer. Tests choose animals, open the map, wait out the fade and then move
 * or click the pointer at points taken from the nodes' bounds. Waits add up along a test, so
 * changing one shifts the moment of the checks after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/display/pixel_buffer.h"
#include "engine/display/text_field.h"
#include "game/MusicSwitch.h"
#include "game/PomvaleSound.h"
#include "game/veiw/mapsRancho/MapRancho.h"
#include "game/veiw/mapsRancho/MapScreen.h"
#include "screens_test_support.h"

using game::AnimalTypes;
using game::MapRancho;
using game::MapScreen;

namespace {

// The map's symbols with the frames, children and text field its code drives.
constexpr const char* kMapArt = R"(<svg xmlns="http://www.w3.org/2000/svg">
  <g data-symbol="mapFonBitmap" data-size="1600 901"><rect width="1600" height="901" fill="#8c4"/></g>
  <g data-symbol="mapFonMC" data-autoplay="false"><rect width="1600" height="901" fill="none"/>
    <g data-frame="1"><circle cx="400" cy="500" r="90" fill="#6b3"/></g><g data-frame="2"/>
    <g data-frame="3"/><g data-frame="4"/><g data-frame="5"/><g data-frame="6"/></g>
  <g data-symbol="iconShopMc"><circle r="50" fill="#f93"/>
    <circle data-hit="true" data-name="bott" r="55" fill="none"/></g>
  <g data-symbol="animalRanchoBack" data-autoplay="false"><g data-frame="1"/><g data-frame="2"/>
    <g data-frame="3"/><g data-frame="4"/><g data-frame="5"/><g data-frame="6"/></g>
  <g data-symbol="animalRanchoFront"><rect x="-150" y="-20" width="300" height="80" fill="#c96"/>
    <text data-text="true" data-name="txt" x="-140" y="-10" data-width="280" data-height="70"
          font-size="60">Zoo</text></g>
  <g data-symbol="animalHippoForMap" data-autoplay="false"><g data-frame="1"/><g data-frame="2"/>
    <g data-frame="3"/><g data-frame="4"/><g data-frame="5"/><g data-frame="6"/></g>
</svg>)";

// What the map draws into its pixel buffers.
struct Drawn {
  // frame is 0 when the drawn node is not a clip; the frames of the symbols above count from 1.
  int bufferWidth, bufferHeight, frame;
  engine::Matrix matrix;
};

class MapScreenTest : public test::ScreensTest {
 protected:
  MapScreenTest() {
    art.addDocument("map.svg", kMapArt);
    start();
    model().main = &reports();
    model().sound = std::make_shared<game::PomvaleSound>();
    // The drawer is one hook for all pixel buffers and captures this fixture, so the destructor
    // has to clear it; left in place it would call into a destroyed object the next time something
    // is drawn.
    engine::PixelBuffer::setNodeDrawer(
        [this](engine::PixelBuffer& buffer, const engine::Node& node, const engine::Matrix& m) {
          const auto* clip = dynamic_cast<const engine::Clip*>(&node);
          drawn.push_back({buffer.width(), buffer.height(), clip ? clip->currentFrame() : 0, m});
        });
  }
  ~MapScreenTest() override {
    // Empty when a test never opened the map, or tore it down itself and reset the pointer;
    // toDelete is then not run a second time.
    if (map) {
      map->toDelete();
      stage->removeChild(map.get());
    }
    engine::PixelBuffer::setNodeDrawer(nullptr);
  }

  // The map as the entry object shows it, with its fade-in over.
  MapScreen& openMap(const std::vector<std::uint32_t>& animals) {
    // The order matters: the place of a habitat is its index in this list, not the animal's
    // number.
    for (auto num : animals) choose(num);
    map = std::make_shared<MapScreen>();
    stage->addChild(map);
    // FADE_IN_TIME is in seconds; the extra 20 ms carry the time past the end of the fade, when
    // the rest of the map is built.
    waitMs(MapScreen::FADE_IN_TIME * 1000 + 20);
    return *map;
  }
  // Searches by animal number, as the position in ranchos() depends on the order of choosing; an
  // animal that was not chosen gives null.
  std::shared_ptr<MapRancho> rancho(std::uint32_t num) const {
    for (const auto& r : map->ranchos())
      if (r->num() == num) return r;
    return nullptr;
  }
  engine::Point centreOf(const std::shared_ptr<engine::Node>& n) const {
    const engine::Rect r = n->bounds(nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  int clicks() const {
    int n = 0;
    for (const auto& p : sounds.plays()) n += p.symbol == "click";
    return n;
  }

  // What the map told the entry object (the screens' fixture has a real entry too).
  test::FakeEntry& reports() { return test::ModelTest::entry; }

  std::shared_ptr<MapScreen> map;
  std::vector<Drawn> drawn;
};

// Signs and frames go by type, and the frame is not simply the animal's number plus one: the
// gazelle is animal 4 but has frame 3. An unknown type gives an empty sign and frame 0.
TEST(MapRanchoTypes, EachTypeHasItsSignAndMapFrame) {
  struct Case {
    const char* type;
    const char* sign;
    int frame;
  };
  const Case cases[] = {{MapRancho::TYPE_ANIMAL_IS_HIPPO, "Tapotame", 1},
                        {MapRancho::TYPE_ANIMAL_IS_MADMA, "Madma", 2},
                        {MapRancho::TYPE_ANIMAL_IS_DAMA, "Dama", 3},
                        {MapRancho::TYPE_ANIMAL_IS_NARY, "Nary", 4},
                        {MapRancho::TYPE_ANIMAL_IS_AFRIKA, "Africa", 5},
                        {MapRancho::TYPE_ANIMAL_IS_ATLAS, "Atlas", 6},
                        {"type_animal_is_unicorn", "", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(MapRancho::signFor(c.type), c.sign) << c.type;
    EXPECT_EQ(MapRancho::frameFor(c.type), c.frame) << c.type;
  }
  // The habitat names the model's own identifiers, not copies of them.
  EXPECT_EQ(&MapRancho::TYPE_ANIMAL_IS_ATLAS, &AnimalTypes::TYPE_ANIMAL_IS_ATLAS);
}

TEST_F(MapScreenTest, NothingButTheFadingMeadowBeforeTheFadeEnds) {
  choose(4);
  map = std::make_shared<MapScreen>();
  stage->addChild(map);
  ASSERT_TRUE(map->background());
  EXPECT_EQ(map->background()->alpha, 0);
  EXPECT_EQ(map->background()->buffer()->width(), 1600);
  // 900 ms is short of the fade's end and the 120 ms further down pass it, so the checks between
  // them see the meadow alone.
  waitMs(900);
  EXPECT_GT(map->background()->alpha, 0.5);
  EXPECT_TRUE(map->ranchos().empty());
  EXPECT_FALSE(map->shopIcon());
  EXPECT_FALSE(map->park());
  EXPECT_FALSE(map->musicSwitch());
  waitMs(120);
  EXPECT_EQ(map->background()->alpha, 1);
  EXPECT_EQ(map->ranchos().size(), 1u);
  EXPECT_TRUE(map->shopIcon());
  // The music switch in its corner, with the rest of the map's buttons.
  ASSERT_TRUE(map->musicSwitch());
  EXPECT_EQ(map->musicSwitch()->parent(), map.get());
  EXPECT_EQ(map->musicSwitch()->x, game::MusicSwitch::X);
}

TEST_F(MapScreenTest, HabitatsStandByTheirPlaceInTheListAndTheParkShowsTheirCount) {
  // Gazelle first, hippo second, then the others in an order of their own.
  openMap({4, 0, 5, 2, 1, 3});
  ASSERT_EQ(map->ranchos().size(), 6u);
  const std::uint32_t order[] = {4, 0, 5, 2, 1, 3};
  const char* signs[] = {"Dama", "Tapotame", "Atlas", "Nary", "Madma", "Africa"};
  const int frames[] = {3, 1, 6, 4, 2, 5};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto& r = map->ranchos()[i];
    EXPECT_EQ(r->num(), order[i]);
    EXPECT_EQ(r->typeOfEnimal(), AnimalTypes::TYPE_BY_NUM[order[i]]);
    EXPECT_EQ(r->x, MapScreen::RANCHO_PLACES[i].x);
    EXPECT_EQ(r->y, MapScreen::RANCHO_PLACES[i].y);
    EXPECT_EQ(r->scaleX, 0.4);
    EXPECT_EQ(r->scaleY, 0.4);
    EXPECT_EQ(r->front()->findAs<engine::TextField>("txt")->text(), signs[i]);
    EXPECT_EQ(r->animal()->currentFrame(), frames[i]);
    EXPECT_EQ(r->back()->currentFrame(), frames[i]);
    EXPECT_EQ(r->back()->y, -55);
    // Later habitats lie above earlier ones and above the icon.
    EXPECT_GT(map->childIndex(r.get()), map->childIndex(map->shopIcon().get()));
    if (i > 0) {
      EXPECT_GT(map->childIndex(r.get()), map->childIndex(map->ranchos()[i - 1].get()));
    }
    // The pad over the habitat, in its own coordinates.
    const engine::Rect pad = r->bott()->ownBounds();
    EXPECT_EQ(r->bott()->x, 0);
    EXPECT_EQ(pad.x, -255);
    EXPECT_EQ(pad.y, -300);
    // The pad reaches from -255 to 245 across and from -300 to 60 down; at the habitat's scale of
    // 0.4 it covers 200 by 144 on the map.
    EXPECT_EQ(pad.width, 500);
    EXPECT_EQ(pad.height, 360);
  }
  EXPECT_EQ(map->ranchos()[0]->x, 390);
  EXPECT_EQ(map->ranchos()[0]->y, 540);
  EXPECT_EQ(map->ranchos()[1]->x, 780);
  EXPECT_EQ(map->ranchos()[1]->y, 577);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].frame, 6);
}

TEST_F(MapScreenTest, TheParkIsDrawnOnceAtHalfSizeAndShownDoubled) {
  openMap({4, 0});
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].frame, 2);
  EXPECT_EQ(drawn[0].bufferWidth, 800);
  EXPECT_EQ(drawn[0].bufferHeight, 451);  // 901 at half size, rounded up
  EXPECT_TRUE(drawn[0].matrix == engine::Matrix::scaling(0.5, 0.5));
  ASSERT_TRUE(map->park());
  EXPECT_EQ(map->park()->buffer(), map->parkPicture());
  // Doubling brings the picture back to full width, 800 x 2 = 1600, and the rounded-up height of
  // 451 gives 902, one more than the meadow's 901, so no row at the bottom is left bare.
  EXPECT_EQ(map->park()->scaleX, 2);
  EXPECT_EQ(map->park()->scaleY, 2);
  EXPECT_EQ(map->childIndex(map->park().get()), map->childIndex(map->background().get()) + 1);
  EXPECT_EQ(map->shopIcon()->x, 720);
  EXPECT_EQ(map->shopIcon()->y, 290);
  EXPECT_EQ(map->shopIcon()->scaleX, 1.8);
}

TEST_F(MapScreenTest, AnEmptyListStillShowsTheFirstParkAndNoHabitat) {
  openMap({});
  ASSERT_EQ(drawn.size(), 1u);
  // Frames start at 1, so a count of 0 animals has to be raised to the first frame.
  EXPECT_EQ(drawn[0].frame, 1);
  EXPECT_TRUE(map->ranchos().empty());
}

TEST_F(MapScreenTest, AClickOnAHabitatMakesItsAnimalCurrentWhateverItsPlace) {
  // The lion is number 5 but stands third, so a click that took the place for the number would set
  // 2 instead of 5.
  openMap({0, 4, 5});
  const auto lion = rancho(5);
  ASSERT_TRUE(lion);
  EXPECT_EQ(lion->x, 992);  // third place
  const int before = clicks();
  click(lion->bott());
  EXPECT_EQ(model().curentAnimalNow, 5u);
  EXPECT_EQ(reports().screens, std::vector<std::string>{"map_screen"});
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_FALSE(lion->jump());
}

TEST_F(MapScreenTest, AHabitatHopsWhileThePointerRestsOnItWithoutOverlappingHops) {
  openMap({0, 1});
  const auto hippo = rancho(0);
  const auto figure = hippo->animal();
  const engine::Point on = centreOf(hippo->bott());
  const engine::Point off{5, 5};

  stage->pointerMove(on);
  // jump() tells whether the pointer is on the habitat, nowJump() whether a hop is under way; a
  // hop that has begun runs to its end even if jump() turns false.
  EXPECT_TRUE(hippo->jump());
  EXPECT_TRUE(hippo->nowJump());
  waitMs(150);
  // Halfway through the 300 ms rise the ease-out has covered sqrt(1 - 0.25) = 0.866 of the 70
  // units, so y is about -60.6; a linear rise would only be at -35.
  EXPECT_LT(figure->y, -35);  // circular ease-out: most of the way up
  stage->pointerMove(off);
  EXPECT_FALSE(hippo->jump());
  stage->pointerMove(on);  // back during the same hop: it goes on
  waitMs(150);
  EXPECT_NEAR(figure->y, -70, 1e-9);
  // The rise ended at 300 ms and the fall takes 200 ms, so y is back at 0 after 500 ms in all, and
  // the next hop starts from there.
  waitMs(100);
  EXPECT_GT(figure->y, -70);
  EXPECT_LT(figure->y, 0);  // falling, not rising again
  waitMs(100);
  EXPECT_NEAR(figure->y, 0, 1e-9);
  waitMs(150);  // the pointer is still there: a new hop
  EXPECT_LT(figure->y, -35);

  stage->pointerMove(off);  // it finishes this hop and rests
  // 150 ms finish the rise and 200 ms the fall.
  waitMs(150 + 200);
  EXPECT_NEAR(figure->y, 0, 1e-9);
  EXPECT_FALSE(hippo->nowJump());
  waitMs(300);
  EXPECT_EQ(figure->y, 0);

  // A second hippo-like habitat is unaffected by the first's hops.
  EXPECT_EQ(rancho(1)->animal()->y, 0);
  EXPECT_FALSE(rancho(1)->nowJump());
}

TEST_F(MapScreenTest, TheShopIconBrightensOnHoverAndReportsOnceAfterItsClickFade) {
  openMap({2});
  const auto icon = map->shopIcon();
  const engine::Point on = centreOf(map->shopButton());
  stage->pointerMove(on);
  waitMs(100);
  EXPECT_EQ(icon->colorTransform.redOffset, 20);
  EXPECT_EQ(icon->colorTransform.greenOffset, 20);
  EXPECT_EQ(icon->colorTransform.blueOffset, 20);
  stage->pointerMove({5, 5});
  waitMs(100);
  EXPECT_EQ(icon->colorTransform.redOffset, 0);
  EXPECT_EQ(icon->colorTransform.blueOffset, 0);

  const int before = clicks();
  stage->pointerMove(on);
  stage->pointerDown(on);
  EXPECT_EQ(clicks(), before + 1);
  waitMs(100);
  // Halfway through the 200 ms click fade, which runs from 0 to 20.
  EXPECT_EQ(icon->colorTransform.greenOffset, 10);
  stage->pointerUp(on);
  click(map->shopButton());                // a second click during the fade
  EXPECT_TRUE(reports().screens.empty());  // the report waits for the fade
  waitMs(100);
  EXPECT_EQ(icon->colorTransform.redOffset, 20);
  EXPECT_EQ(reports().screens, std::vector<std::string>{"shop_screen"});
}

TEST_F(MapScreenTest, TearingDownStopsTheHopsAndReleasesThePictures) {
  openMap({0, 3});
  const auto hippo = rancho(0);
  const auto bott = hippo->bott();
  stage->pointerMove(centreOf(bott));
  waitMs(100);
  const double stoppedAt = hippo->animal()->y;
  // Held here so that the buffers can still be asked for their state after the map is torn down.
  const auto meadow = map->background()->buffer();
  const auto park = map->parkPicture();
  map->toDelete();
  EXPECT_EQ(map->numChildren(), 0u);
  EXPECT_TRUE(map->ranchos().empty());
  EXPECT_TRUE(meadow->disposed());
  EXPECT_TRUE(park->disposed());
  waitMs(500);
  EXPECT_EQ(hippo->animal()->y, stoppedAt);
  // A habitat torn down takes no more clicks.
  hippo->bott()->dispatch(engine::PointerEvent(engine::events::kClick, {0, 0}, false));
  // The event above goes straight to the pad, without the stage looking for a target, so an empty
  // list means that the habitat itself no longer answers.
  EXPECT_TRUE(reports().screens.empty());
  map.reset();
}

}  // namespace
