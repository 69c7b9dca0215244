/*
 * Drives the animal choice screen and its nickname panel with simulated pointer, keyboard and
 * clock, on plain box art. The fixture registers the art and puts a fake entry in the model's
 * main, where the screen's reports are collected; open then builds the screen for a first pick or
 * for a further animal. The tests follow the order a player meets: the grounds slide in, the
 * animals appear one by one, a press leans the landscape, and a click saves the pick, fades the
 * screen out and reports it. Most of them wait 2000 ms first, because an animal takes no input
 * until its own fade-in is over.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/display/stage.h"
#include "engine/display/text_field.h"
#include "engine/tween/tweens.h"
#include "game/AnimalTypes.h"
#include "game/PomvaleSound.h"
#include "game/veiw/Screens/ChooseAnimalScreen.h"
#include "game/veiw/Screens/NickName.h"
#include "screens_test_support.h"

using game::ChooseAnimalScreen;
using game::NickName;

namespace {

// The screen's art: the named parts it drives, as plain boxes, each animal a
// box about its origin so a press at the origin lands on it.
class ChooseAnimalScreenTest : public test::ScreensTest {
 protected:
  // Animal i stands at x = i * 250 - 100, so the six origins run from 150 to 1400 at y 400. The
  // boxes are 100 wide and therefore never overlap, and a press at one origin cannot hit a
  // neighbour while the landscape is at rest.
  ChooseAnimalScreenTest() {
    std::string animals;
    for (int i = 1; i <= 6; ++i)
      animals += "<g data-name=\"anim_" + std::to_string(i) + "\" transform=\"translate(" +
                 std::to_string(i * 250 - 100) +
                 " 400)\"><rect x=\"-50\" y=\"-100\" width=\"100\" height=\"200\" fill=\"#c84\"/>"
                 "<g data-name=\"gray\"><rect x=\"-50\" y=\"-100\" width=\"100\" height=\"200\" "
                 "fill=\"#999\"/></g></g>";
    // One frame per animal, numbered from 1, while the entries count from 0: entry i shows frame i
    // + 1.
    std::string names;
    for (int i = 1; i <= 6; ++i)
      names += "<g data-frame=\"" + std::to_string(i) +
               "\"><rect x=\"-60\" y=\"-20\" width=\"120\" height=\"40\" fill=\"#fff\"/></g>";
    const std::string doc = std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
      <g data-symbol="choiceAnimalScreenMC">
        <g data-name="groundRight"><rect x="-1000" y="600" width="1200" height="301" fill="#eb5"/></g>
        <g data-name="tree"><rect x="1050" y="100" width="40" height="200" fill="#864"/></g>
        <g data-name="groundLeft"><rect x="-900" y="650" width="1100" height="251" fill="#8c6"/></g>
        <g data-name="ground"><rect x="-900" y="750" width="1800" height="151" fill="#6b4"/></g>)svg") +
                            animals + R"svg(</g>
      <g data-symbol="choiceAnimalNameMc" data-autoplay="false">)svg" +
                            names + R"svg(</g>
      <g data-symbol="ChoisisUnAnimal" data-size="500 100"><rect width="500" height="100" fill="#fb3"/></g>
      <g data-symbol="nickNameEditor">
        <rect x="-300" y="-200" width="600" height="400" fill="#fed"/>
        <text data-text="true" data-name="txt" x="-250" y="-60" data-width="500" data-height="70"
              data-editable="true" font-size="48">Votre nom</text>
        <g data-name="bott" transform="translate(0 120)"><rect x="-100" y="-50" width="200" height="100" fill="#8c4"/></g>
      </g>
    </svg>)svg";
    art.addDocument("choose.svg", doc);
    start();
    // The screen's reports end up in fake().screens, which the tests read to see whether and how
    // often it has finished.
    model().main = &fake();
  }
  ~ChooseAnimalScreenTest() override {
    // A test that has torn the screen down itself resets this pointer, so toDelete is not called a
    // second time here.
    if (screen) {
      screen->toDelete();
      stage->removeChild(screen.get());
    }
    // The model shares ownership of the screen, so its pointer has to be dropped too before the
    // screen can go.
    model().chooseAnimalScreen.reset();
  }

  ChooseAnimalScreen& open(bool forNew, bool withNickName = true) {
    // The name has to be stored before the screen is built: without one the nickname panel opens
    // and covers the animals. Tests of the panel pass false.
    if (withNickName) model().writeNickName("Léa");
    screen = std::make_shared<ChooseAnimalScreen>(forNew);
    model().chooseAnimalScreen = screen;
    stage->addChild(screen);
    return *screen;
  }
  void chooseAll(std::initializer_list<std::uint32_t> nums) {
    for (auto n : nums) choose(n);
  }
  engine::Point originOf(std::uint32_t num) {
    // Taken from the clip's current position, so the point follows an animal that the leaning
    // landscape has shifted.
    return screen->entry(num).clip()->localToGlobal({0, 0});
  }
  void press(std::uint32_t num) {
    // The pointer is moved there first, so that the press comes from a pointer already over the
    // animal, and a later leave has something to move out of.
    stage->pointerMove(originOf(num));
    stage->pointerDown(originOf(num));
  }
  void release(std::uint32_t num) { stage->pointerUp(originOf(num)); }
  // This point lies well above the animal boxes, which span y 300 to 500. The button is not
  // released, so the press ends by moving out and picks nothing.
  void leave() { stage->pointerMove({800, 5}); }
  void clickAnimal(std::uint32_t num) {
    press(num);
    release(num);
  }
  std::set<std::uint32_t> clickable() {
    std::set<std::uint32_t> out;
    for (std::uint32_t i = 0; i < 6; ++i)
      if (screen->entry(i).takesInput()) out.insert(i);
    return out;
  }
  std::set<std::uint32_t> grey() {
    std::set<std::uint32_t> out;
    for (std::uint32_t i = 0; i < 6; ++i)
      if (screen->entry(i).gray()->visible) out.insert(i);
    return out;
  }
  std::vector<std::string> chosenTypes() {
    std::vector<std::string> out;
    for (const auto& c : model().arAnimalsWhichChoosen) out.push_back(c.typeAnimal);
    return out;
  }

  test::FakeEntry& fake() { return test::ModelTest::entry; }
  std::shared_ptr<ChooseAnimalScreen> screen;
};

TEST_F(ChooseAnimalScreenTest, BuildsFadesInAndSlidesTheGroundsIn) {
  auto& s = open(false);
  EXPECT_DOUBLE_EQ(s.screenClip()->alpha, 0);
  EXPECT_TRUE(s.screenClip()->fadeAsOne);  // its overlapping grounds fade as one picture
  EXPECT_EQ(s.groundLeft()->x, 0);
  // Start positions; by the end the left ground has gone from 0 to 670, the right one from 600 to
  // 1612 and the middle one from 1100 back to 800.
  EXPECT_EQ(s.groundRight()->x, 600);
  EXPECT_EQ(s.ground()->x, 1100);
  for (std::uint32_t i = 0; i < 6; ++i) {
    EXPECT_FALSE(s.entry(i).clip()->visible) << i;
    const auto nm = s.entry(i).nameLabel();
    EXPECT_EQ(nm->currentFrame(), static_cast<int>(i) + 1);
    EXPECT_EQ(nm->parent(), s.entry(i).clip().get());
    EXPECT_EQ(nm->x, game::ChooseAnimalScreenAlone::ENTRIES[i].nameX);
    EXPECT_EQ(nm->y, game::ChooseAnimalScreenAlone::ENTRIES[i].nameY);
  }
  EXPECT_FALSE(s.nickNamePanel());
  EXPECT_FALSE(s.banner());
  waitMs(800);
  EXPECT_DOUBLE_EQ(s.screenClip()->alpha, 1);
  EXPECT_DOUBLE_EQ(s.groundLeft()->x, 670);
  EXPECT_DOUBLE_EQ(s.ground()->x, 800);
  EXPECT_FALSE(s.entry(0).clip()->visible);  // they wait for the right ground
  waitMs(100);
  // The right ground arrives last, between 800 and 900 ms, and the animals' appearance hangs on
  // it.
  EXPECT_DOUBLE_EQ(s.groundRight()->x, 1612);
}

TEST_F(ChooseAnimalScreenTest, AnimalsAppearOneHundredMillisecondsApartInEntryOrder) {
  auto& s = open(false);
  waitMs(900);
  for (std::uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // The first animal shows within 10 ms of the 900 ms mark, and the checks then fall at 1010,
    // 1110 and so on up to 1410 ms. At each one the next animal must still be hidden.
    waitMs(i == 0 ? 10 : 100);
    EXPECT_TRUE(s.entry(i).clip()->visible);
    if (i < 5) {
      EXPECT_FALSE(s.entry(i + 1).clip()->visible);
    }
  }
  EXPECT_FALSE(s.entry(4).takesInput());  // not before its fade-in is over
  waitMs(500);
  EXPECT_TRUE(s.entry(4).takesInput());
  EXPECT_DOUBLE_EQ(s.entry(5).clip()->alpha, 1);
}

// One starting state and the input it should lead to. Clickable and grey are separate sets because
// an animal can be grey and still open to a pick.
struct InputCase {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  bool forNew;
  std::vector<std::uint32_t> chosen;
  std::set<std::uint32_t> clickable;
  std::set<std::uint32_t> grey;
};

class ChooseAnimalInputTest : public ChooseAnimalScreenTest,
                              public ::testing::WithParamInterface<InputCase> {};

TEST_P(ChooseAnimalInputTest, OnlyTheAnimalsThatMayBePickedTakeInput) {
  const InputCase& c = GetParam();
  for (auto n : c.chosen) choose(n);
  open(c.forNew);
  waitMs(2000);
  EXPECT_EQ(clickable(), c.clickable);
  EXPECT_EQ(grey(), c.grey);
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_TRUE(screen->entry(i).clip()->visible) << i;
}

// With a first pick and nobody in care, 0 to 4 are open and 5 is locked. On a restart only the
// animals in care are open. For a further animal the ones in care are closed and the missing ones
// open but grey, except 5, which stays locked until the other five are chosen; from then on all
// six take input.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseAnimalInputTest,
    ::testing::Values(InputCase{"FirstStart", false, {}, {0, 1, 2, 3, 4}, {5}},
                      InputCase{"RestartWithHippoAndLama", false, {0, 1}, {0, 1}, {2, 3, 4, 5}},
                      InputCase{"NewAnimalAfterTwo", true, {0, 1}, {2, 3, 4}, {2, 3, 4, 5}},
                      InputCase{
                          "NewAnimalAfterFive", true, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}, {5}},
                      InputCase{"AllSixChosen", false, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {}},
                      InputCase{"NewAnimalWithNoneChosen", true, {}, {0, 1, 2, 3, 4}, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChooseAnimalScreenTest, PressLeansTheLandscapeAndOutBringsItBack) {
  auto& s = open(false);
  waitMs(2000);
  press(0);
  EXPECT_DOUBLE_EQ(s.entry(0).gray()->alpha, 0.7);
  waitMs(300);
  EXPECT_LT(s.entry(2).clip()->rotation, 0);  // the lemur leans with its move
  waitMs(300);
  // The tilt peaks at 15 degrees around 600 ms and has swung back to 0 by 2200 ms, although the
  // press is still held. The shifted positions, by contrast, last until the pointer leaves.
  EXPECT_NEAR(s.entry(2).clip()->rotation, -15, 1e-9);
  waitMs(200);
  const auto& lean = ChooseAnimalScreen::LEANS[0];
  EXPECT_DOUBLE_EQ(s.groundLeft()->x, 670 + lean.groundLeft);
  EXPECT_DOUBLE_EQ(s.groundRight()->x, 1612 + lean.groundRight);
  // The tree's clip rests at x 0, its box being drawn at 1050 inside it, so the lean's value is
  // the whole position.
  EXPECT_DOUBLE_EQ(s.tree()->x, lean.treeX);
  for (std::uint32_t i = 0; i < 6; ++i)
    EXPECT_DOUBLE_EQ(s.entry(i).clip()->x, s.entry(i).drawnX() + lean.shifts[i]) << i;
  waitMs(1400);
  EXPECT_NEAR(s.entry(2).clip()->rotation, 0, 1e-9);  // swung back upright

  leave();
  EXPECT_DOUBLE_EQ(s.entry(0).gray()->alpha, 1);
  waitMs(600);
  EXPECT_DOUBLE_EQ(s.groundLeft()->x, 670);
  EXPECT_DOUBLE_EQ(s.groundRight()->x, 1612);
  EXPECT_DOUBLE_EQ(s.tree()->x, 0);
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(s.entry(i).clip()->x, s.entry(i).drawnX());
  // Moving off the animal cancels the press, so nothing has been picked or reported.
  EXPECT_TRUE(fake().screens.empty());
}

TEST_F(ChooseAnimalScreenTest, PressingTheLemurMovesTheOthersButDoesNotTiltIt) {
  auto& s = open(false);
  waitMs(2000);
  press(2);
  waitMs(300);
  // The tilt takes its direction from the lemur's own shift. Pressing the lemur gives it a shift
  // of 0, hence no tilt, while the others and the ground still move by -60.
  EXPECT_EQ(s.entry(2).clip()->rotation, 0);
  waitMs(600);
  EXPECT_DOUBLE_EQ(s.entry(2).clip()->x, s.entry(2).drawnX());
  EXPECT_DOUBLE_EQ(s.entry(0).clip()->x, s.entry(0).drawnX() - 60);
  EXPECT_DOUBLE_EQ(s.groundLeft()->x, 670 - 60);
  // A press with a positive shift leans it the other way.
  leave();
  // The landscape needs this time to return, so that the next tilt starts from rest.
  waitMs(600);
  press(1);
  waitMs(600);
  EXPECT_NEAR(s.entry(2).clip()->rotation, 15, 1e-9);
}

TEST_F(ChooseAnimalScreenTest, AClickSavesTheAnimalFadesOutAndReportsOnce) {
  auto& s = open(false);
  waitMs(2000);
  clickAnimal(3);
  // The pick is in the model before the fade begins; only the report waits for the fade to end.
  EXPECT_EQ(chosenTypes(), std::vector<std::string>{game::AnimalTypes::TYPE_ANIMAL_IS_AFRIKA});
  EXPECT_TRUE(onDisk("arAnimalsWhichChoosen").is_array());  // flushed at once
  clickAnimal(1);                                           // while it fades: ignored
  press(4);
  waitMs(600);
  EXPECT_TRUE(fake().screens.empty());
  // The fade also takes back the lean of the first press, and the press on 4 must not start
  // another one.
  EXPECT_DOUBLE_EQ(s.groundLeft()->x, 670);
  EXPECT_DOUBLE_EQ(s.entry(4).clip()->x, s.entry(4).drawnX());
  waitMs(150);
  EXPECT_DOUBLE_EQ(s.screenClip()->alpha, 0);
  // The report comes between 600 and 750 ms after the click, and one entry in the list proves that
  // the ignored clicks added none.
  EXPECT_EQ(fake().screens, std::vector<std::string>{"choose_animal_screen"});
  EXPECT_EQ(model().arAnimalsWhichChoosen.size(), 1u);
  EXPECT_EQ(model().arAnimalsWhichChoosen[0].num, 3u);
}

TEST_F(ChooseAnimalScreenTest, PickingAnAnimalAlreadyInCareAddsNothingAndGoesOn) {
  chooseAll({0, 1});
  open(false);
  waitMs(2000);
  clickAnimal(1);
  waitMs(800);
  // The list keeps its length and order: choosing 1 again neither duplicates it nor moves it to
  // the end, yet the screen finishes as usual.
  EXPECT_EQ(chosenTypes(), (std::vector<std::string>{game::AnimalTypes::TYPE_ANIMAL_IS_HIPPO,
                                                     game::AnimalTypes::TYPE_ANIMAL_IS_MADMA}));
  EXPECT_EQ(fake().screens, std::vector<std::string>{"choose_animal_screen"});
}

TEST_F(ChooseAnimalScreenTest, NewAnimalModeSlidesTheBannerInAndOut) {
  chooseAll({0});
  auto& s = open(true);
  ASSERT_TRUE(s.banner());
  EXPECT_EQ(s.banner()->y, 220);
  // The banner is 500 wide, so at x -500 it lies just outside the left edge. It leaves to the same
  // place.
  EXPECT_EQ(s.banner()->x, -500);
  waitMs(1000);
  EXPECT_DOUBLE_EQ(s.banner()->x, 0);
  waitMs(1000);
  clickAnimal(4);
  waitMs(300);
  EXPECT_DOUBLE_EQ(s.banner()->x, -500);
  // A new animal is appended, so the last element is the one just picked.
  EXPECT_EQ(model().arAnimalsWhichChoosen.back().num, 4u);
}

TEST_F(ChooseAnimalScreenTest, TearingDownStopsEverything) {
  auto& s = open(true, false);
  waitMs(850);  // the grounds still sliding in
  auto clip = s.screenClip();
  // Held separately, so that the animal can still be examined after the screen has let go of its
  // art.
  auto hippo = s.entry(0).clip();
  s.toDelete();
  EXPECT_FALSE(s.banner());
  EXPECT_FALSE(s.nickNamePanel());
  EXPECT_EQ(clip->parent(), nullptr);
  waitMs(2000);
  EXPECT_FALSE(hippo->visible);  // its appearance was called off
  // No tween may remain: one left over would go on working on parts that have been taken down.
  EXPECT_EQ(ctx.tweens().size(), 0u);
  stage->removeChild(screen.get());
  // Leaves the fixture's pointer empty, so the destructor skips its own teardown.
  screen.reset();
}

// Only spaces count as blanks, which is why a lone tab passes. The placeholder is compared exactly
// and untrimmed: one extra space in front of it or inside it makes a valid name.
TEST(NickNameRuleTest, ANameNeedsSomethingBesidesBlanksAndIsNotThePlaceholder) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},          {" ", false},      {"    ", false},      {"Votre nom", false},
      {"Léa", true},        {"  Léa  ", true}, {"Votre  nom", true}, {"\t", true},
      {" Votre nom", true}, {"a b", true},     {"日本", true}};
  for (auto [text, valid] : cases) EXPECT_EQ(NickName::isValid(text), valid) << '"' << text << '"';
}

class NickNamePanelTest : public ChooseAnimalScreenTest {
 protected:
  // Valid only while the panel is open; once the name is confirmed the pointer is empty.
  NickName& panel() { return *screen->nickNamePanel(); }
  // A press and release in the middle of the field gives it the focus, which textInput and keyDown
  // need in order to reach it.
  void focusField() {
    const auto f = panel().field();
    const engine::Point p = f->localToGlobal({f->width() / 2, f->height() / 2});
    stage->pointerDown(p);
    stage->pointerUp(p);
  }
  void focusElsewhere() {
    stage->pointerDown({20, 20});
    stage->pointerUp({20, 20});
  }
};

TEST_F(NickNamePanelTest, FirstStartAsksForANameBeforeTheAnimals) {
  open(false, false);
  ASSERT_TRUE(screen->nickNamePanel());
  EXPECT_EQ(panel().field()->text(), "Votre nom");
  EXPECT_FALSE(panel().buttonEnabled());
  EXPECT_DOUBLE_EQ(panel().button()->alpha, 0.5);
  waitMs(2000);
  // The animals have long finished fading in by now, so it is the panel alone that stops this
  // click.
  clickAnimal(0);  // the panel lies over the animals
  EXPECT_TRUE(model().arAnimalsWhichChoosen.empty());

  focusField();
  // Taking the focus clears the placeholder, so typing starts from an empty field.
  EXPECT_EQ(panel().field()->text(), "");
  stage->textInput("  Léa ");
  EXPECT_TRUE(panel().buttonEnabled());
  EXPECT_DOUBLE_EQ(panel().button()->alpha, 1);
  click(panel().button());
  EXPECT_FALSE(screen->nickNamePanel());
  EXPECT_EQ(model().nickName(), "  Léa ");       // kept as typed
  EXPECT_FALSE(onDisk("nickName").is_string());  // goes to disk with the pick

  clickAnimal(0);
  EXPECT_EQ(chosenTypes(), std::vector<std::string>{game::AnimalTypes::TYPE_ANIMAL_IS_HIPPO});
  // Saving the pick writes the name along with it, spaces included.
  EXPECT_EQ(onDisk("nickName"), engine::Value("  Léa "));
}

TEST_F(NickNamePanelTest, NeitherTheNameButtonNorTheAnimalsClick) {
  model().sound = std::make_shared<game::PomvaleSound>();
  open(false, false);
  focusField();
  stage->textInput("Léa");
  click(panel().button());
  waitMs(2000);
  press(0);
  // The pointer moves from 0 to 1 without a release on 0, so the press on 0 picks nothing and one
  // animal is chosen.
  clickAnimal(1);
  EXPECT_EQ(chosenTypes().size(), 1u);
  EXPECT_EQ(clickSounds(), 0);
  model().sound.reset();
}

TEST_F(NickNamePanelTest, BlanksKeepTheButtonOffAndLeavingRestoresThePlaceholder) {
  open(false, false);
  focusField();
  stage->textInput("   ");
  EXPECT_FALSE(panel().buttonEnabled());
  click(panel().button());
  // The disabled button ignores the click, so the panel is still there.
  EXPECT_TRUE(screen->nickNamePanel());
  focusElsewhere();
  // Three spaces are no name, so losing the focus discards them and brings the placeholder back.
  EXPECT_EQ(panel().field()->text(), "Votre nom");
  focusField();
  stage->textInput("Tom");
  stage->keyDown("Backspace");
  stage->keyDown("Backspace");
  stage->keyDown("Backspace");
  // The button is judged again after each edit: erasing the three letters of Tom must switch it
  // off once more.
  EXPECT_FALSE(panel().buttonEnabled());
  stage->textInput("Votre nom");  // the placeholder is no name
  EXPECT_FALSE(panel().buttonEnabled());
  EXPECT_FALSE(model().nickName());
}

TEST_F(NickNamePanelTest, TheNameIsLimitedAndEnterConfirmsIt) {
  open(false, false);
  focusField();
  stage->textInput("Maximilienne-Joséphine\n");
  // The limit counts characters, not bytes. The first 12 are kept, and the line break in the typed
  // text neither enters the field nor confirms the name; only the Enter key does that.
  EXPECT_EQ(engine::utf8::count(panel().field()->text()), NickName::MAX_CHARS);
  EXPECT_EQ(panel().field()->text(), "Maximilienne");
  stage->keyDown("Enter");
  EXPECT_FALSE(screen->nickNamePanel());
  EXPECT_EQ(model().nickName(), "Maximilienne");
  EXPECT_FALSE(stage->focus());
}

TEST_F(NickNamePanelTest, AStoredEmptyNameStillAsksForOne) {
  model().writeNickName("");
  // The second false keeps open from replacing the stored empty name with a real one. An empty
  // name has to be treated like a missing one.
  open(false, false);
  EXPECT_TRUE(screen->nickNamePanel());
}

}  // namespace
