/*
 * Drives the two kinds of panel that cover the care scene: notices about a need of the animal, and
 * the greeting of a day. Either one stops the game clock when it opens, ignores clicks while it is
 * still appearing, and starts the clock again when it is closed. model().infoPanHungry holds an
 * open notice of whatever kind and model().infoPan the greeting, and the tests watch these
 * pointers to see whether a panel was opened, refused or closed. While one of them is set, a
 * request for a notice is dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/display/text_field.h"
#include "panels_test_support.h"

using game::InfoPan1;
using game::InfoPanAboutSomeAction;
using game::PomvaleModel;

namespace {

class NoticeTest : public test::PanelsTest {
 protected:
  NoticeTest() {
    chooseAndOpenCare(4);  // the gazelle, greeted on its first morning
    settle();
    click(greetingButton());
    // Closing the greeting raises this counter too, so it is set back to 0 and the tests count
    // only what the notice does.
    menu->lockAnalyses = 0;
  }
  std::string shownText() {
    return model().infoPanHungry->mc()->findAs<engine::TextField>("txt")->text();
  }
};

TEST(NoticeTexts, EachKindSaysWhatTheAnimalNeedsInOneLine) {
  struct Case {
    const char* kind;
    std::uint32_t animal;
    const char* text;
  };
  const Case cases[] = {
      {InfoPanAboutSomeAction::HANGRY, 4,
       "Ton ami La gazelle a faim ! Il est temps de lui donner à manger"},
      {InfoPanAboutSomeAction::WASH, 0,
       "Ton ami Tapotame se sent sale ! Il est temps de lui donner sa douche"},
      {InfoPanAboutSomeAction::PLAY, 2,
       "Ton ami Le lémurien s\u2019ennuie ! Il est temps de jouer avec lui."},
      {InfoPanAboutSomeAction::SLEEP, 3,
       "Ton ami Africa a sommeil ! Il est temps de le faire dormir."},
      {InfoPanAboutSomeAction::SICK, 5, "Ton ami Atlas se sent mal ! Il est temps de le soigner."},
  };
  // Whole strings are compared, so the punctuation matters: the hunger and wash texts end without
  // a full stop, the other three with one.
  for (const auto& c : cases) EXPECT_EQ(InfoPanAboutSomeAction::textFor(c.kind, c.animal), c.text);
  EXPECT_FALSE(InfoPanAboutSomeAction::textFor("dance", 0));
}

TEST_F(NoticeTest, HungerNoticePausesTheClockAndItsCloseStartsTheMeal) {
  ASSERT_TRUE(clockTicking());
  entry->toCreateInfoPanHangry();
  auto notice = model().infoPanHungry;
  ASSERT_TRUE(notice);
  EXPECT_EQ(shownText(), "Ton ami La gazelle a faim ! Il est temps de lui donner à manger");
  EXPECT_EQ(entry->mainCont->childAt(entry->mainCont->numChildren() - 1), notice);
  EXPECT_EQ(notice->mc()->x, 800);
  EXPECT_EQ(notice->mc()->y, 451);
  EXPECT_EQ(notice->mc()->alpha, 0);
  EXPECT_FALSE(clockTicking());

  click(noticeButton());  // still fading in: ignored
  EXPECT_EQ(model().infoPanHungry, notice);
  settle();
  EXPECT_EQ(notice->mc()->alpha, 1);
  click(noticeButton());
  EXPECT_FALSE(model().infoPanHungry);
  EXPECT_EQ(notice->parent(), nullptr);
  EXPECT_TRUE(clockTicking());
  // Closing the hunger notice hands the menu a single click, number 1, which stands for the meal;
  // the test below shows that a wash notice makes no click.
  EXPECT_EQ(menu->clicks, std::vector<int>{1});
  EXPECT_EQ(menu->lockAnalyses, 1);
}

TEST_F(NoticeTest, OtherNoticesOnlyInformAndAreDroppedWhileOneIsOpen) {
  entry->toCreateInfoPanWash();
  auto wash = model().infoPanHungry;
  entry->toCreateInfoPanSick();  // dropped, not queued
  entry->toCreateInfoPanHangry();
  EXPECT_EQ(model().infoPanHungry, wash);
  EXPECT_EQ(wash->action(), InfoPanAboutSomeAction::WASH);
  settle();
  click(noticeButton());
  EXPECT_FALSE(model().infoPanHungry);
  EXPECT_TRUE(clockTicking());
  EXPECT_TRUE(menu->clicks.empty());
  EXPECT_EQ(menu->lockAnalyses, 1);
  waitMs(2000);
  EXPECT_FALSE(model().infoPanHungry);  // the dropped ones never come back
}

TEST_F(NoticeTest, ANoticeClosedOverTheMapNeedsNoMenu) {
  // With this pointer emptied the close has no menu to call, yet it must still clear the notice
  // and restart the clock.
  model().actionMenu.reset();
  entry->toCreateInfoPanSleep();
  settle();
  click(noticeButton());
  EXPECT_FALSE(model().infoPanHungry);
  EXPECT_TRUE(clockTicking());
}

class GreetingTest : public test::PanelsTest {};

TEST_F(GreetingTest, TheFirstMorningGreetsByNicknameAfterAShortDelay) {
  model().writeNickName("Léa");
  chooseAndOpenCare(2);  // the lemur, day 1 at 06:00
  auto greeting = model().infoPan;
  ASSERT_TRUE(greeting);
  EXPECT_FALSE(clockTicking());
  EXPECT_EQ(greeting->mc()->currentFrame(), 21);
  EXPECT_EQ(greeting->mc()->findAs<engine::TextField>("dayTxt")->text(), "Jour 1");
  EXPECT_EQ(greeting->mc()->findAs<engine::TextField>("txtBonjour")->text(),
            "Bonjour Léa Le lémurien");
  EXPECT_EQ(current().arDaysInfo, std::vector<std::uint32_t>{1});
  EXPECT_TRUE(current().infoPan1WasViz());

  // The greeting is still in its delay at 90 ms and fully shown at 700 ms (90 + 610); the click
  // between the two must be ignored.
  waitMs(90);
  EXPECT_EQ(greeting->mc()->alpha, 0);
  EXPECT_TRUE(greeting->waiting());
  click(greetingButton());
  EXPECT_EQ(model().infoPan, greeting);
  waitMs(610);
  EXPECT_EQ(greeting->mc()->alpha, 1);
  EXPECT_TRUE(greeting->takesInput());
  const int analysesBefore = menu->lockAnalyses;
  click(greetingButton());
  EXPECT_FALSE(model().infoPan);
  EXPECT_TRUE(clockTicking());
  EXPECT_EQ(menu->lockAnalyses, analysesBefore + 1);
}

TEST_F(GreetingTest, ThirdDayOfTheLemurShowsFrame23AndItsNumber) {
  chooseAndOpenCare(2);
  // Two greeted days are on record, so the next greeting is the third: text and frame follow the
  // length of the list, 2 + 1 = 3, and not the calendar, which says day 5.
  current().arDaysInfo = {1, 2};
  entry->infoPanReadyForDelete();
  model().gameTime.setTime(5, 6, 0, 0);
  current().infoPan1WasViz(false);
  entry->toCreateInfoPanDay();
  ASSERT_TRUE(model().infoPan);
  EXPECT_EQ(model().infoPan->mc()->currentFrame(), 23);
  EXPECT_EQ(model().infoPan->mc()->findAs<engine::TextField>("dayTxt")->text(), "Jour 3");
  // No nickname stored: the child is greeted with the animal's name.
  EXPECT_EQ(model().infoPan->mc()->findAs<engine::TextField>("txtBonjour")->text(),
            "Bonjour Le lémurien");
}

TEST_F(GreetingTest, NoGreetingTwiceADayOnASeventhDayOrAfterThePassedQuiz) {
  chooseAndOpenCare(0);
  settle();
  click(greetingButton());
  // Back on the map and into the care scene again within 06:00-06:59.
  entry->screenReady(PomvaleModel::MAP_SCREEN);
  EXPECT_FALSE(model().infoPan);
  EXPECT_EQ(current().arDaysInfo, std::vector<std::uint32_t>{1});

  // Six greeted days are the limit: the hour would suit a greeting, but the list is full.
  current().arDaysInfo = {1, 2, 3, 4, 5, 6};
  model().gameTime.setTime(7, 6, 0, 0);
  entry->screenReady(PomvaleModel::MAP_SCREEN);
  EXPECT_FALSE(model().infoPan);

  current().arDaysInfo = {1};
  current().QUIZZ_WAS_SUCCESS(true);
  model().gameTime.setTime(8, 6, 0, 0);
  entry->screenReady(PomvaleModel::MAP_SCREEN);
  EXPECT_FALSE(model().infoPan);
}

TEST_F(GreetingTest, ANoticeAskedForUnderTheGreetingIsLost) {
  chooseAndOpenCare(1);
  ASSERT_TRUE(model().infoPan);
  entry->toCreateInfoPanPlay();
  EXPECT_FALSE(model().infoPanHungry);
  settle();
  click(greetingButton());
  EXPECT_FALSE(model().infoPanHungry);
}

TEST_F(GreetingTest, AGreetingClosedBeforeItsDelayNeverFadesIn) {
  chooseAndOpenCare(3);
  auto greeting = model().infoPan;
  ASSERT_TRUE(greeting);
  greeting->toDelete();
  EXPECT_FALSE(greeting->waiting());
  // Longer than the 700 ms a greeting needs to appear, so a delayed fade that had survived
  // toDelete would show up as a nonzero alpha.
  waitMs(1000);
  EXPECT_EQ(greeting->mc()->alpha, 0);
  EXPECT_EQ(greeting->numChildren(), 0u);
}

}  // namespace

namespace {

TEST_F(GreetingTest, PanelsOpenedAndClosedLeaveNothingBehind) {
  chooseAndOpenCare(0);
  settle();
  click(greetingButton());
  test::expectRoundTripsLeaveNothing(ctx, [&] {
    entry->toCreateInfoPanWash();
    waitMs(100);  // mid-fade
    // Closed through the entry object, as a click on the button would be ignored in mid-fade.
    entry->infoPanHangryReadyForDelete(InfoPanAboutSomeAction::WASH);
    // The seen flag and the list of days are both reset, so that every round starts from the same
    // state and can show the greeting again.
    current().infoPan1WasViz(false);
    current().arDaysInfo.clear();
    entry->toCreateInfoPanDay();  // closed before its delay ran out
    entry->infoPanReadyForDelete();
    entry->toCreateQuissPan();
    waitMs(2000);  // the first question's answers are coming in
    entry->quissPanReadyForDelete(false);
  });
}

}  // namespace
