/*
 * Checks the quiz data of the six animals and then plays the quiz panel through the entry object,
 * from the closed greeting to the result and out again. The fixture opens a quiz for one animal;
 * its helpers wait for the answers, look up the right one and click, so a test is a run of right
 * and wrong choices followed by checks on what the panel and the model show. The helpers use the
 * shared `quiz` pointer, which openQuizFor has to set before they are called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/PomvaleQuizzes.h"
#include "game/veiw/infoPan/quizz/InfoPanQuestions.h"
#include "panels_test_support.h"

using game::InfoPanQuestions;
using game::PomvaleModel;

namespace {

// The sizes are compared first because the subtraction is unsigned: for a text shorter than the
// ending it would wrap to a huge position and compare() would throw std::out_of_range.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(QuizzContent, EachAnimalKeepsItsCountsRightAnswersAndMarkers) {
  struct Shape {
    const char* title;
    std::vector<std::size_t> answers;
    std::vector<std::uint32_t> right;  // from 1
  };
  const Shape shapes[] = {
      {"QUIZZ TAPOTAM", {3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3, 3}},
      {"QUIZZ MADMA", {3, 3, 2, 2, 3}, {3, 3, 1, 2, 1}},
      {"QUIZZ NARY", {3, 3, 3, 3, 3}, {2, 1, 1, 1, 1}},
      {"QUIZZ GIRAFE", {3, 3, 3, 3, 3}, {3, 3, 1, 3, 3}},
      {"QUIZZ DAMA", {3, 3, 3, 3, 3}, {1, 1, 1, 1, 1}},
      {"QUIZZ LION", {3, 3, 3, 3, 3}, {1, 1, 1, 1, 1}},
  };
  int doubleBlanks = 0, naryQuestions = 0;
  for (std::uint32_t animal = 0; animal < 6; ++animal) {
    SCOPED_TRACE(animal);
    const auto quizz = game::quizzFor(animal);
    const auto& shape = shapes[animal];
    EXPECT_EQ(quizz.title, shape.title);
    ASSERT_EQ(quizz.questions.size(), shape.answers.size());
    for (std::size_t q = 0; q < quizz.questions.size(); ++q) {
      const auto& question = quizz.questions[q];
      SCOPED_TRACE(question.question);
      EXPECT_TRUE(endsWith(question.question, " ?"));
      if (question.question.find("NARY") != std::string::npos) ++naryQuestions;
      ASSERT_EQ(question.arAnswers.size(), shape.answers[q]);
      for (std::uint32_t a = 0; a < question.arAnswers.size(); ++a) {
        const auto& answer = question.arAnswers[a];
        EXPECT_EQ(answer.num, a);
        // answer.num counts from 0 and the table from 1, hence a + 1: Madma's third question has
        // the table entry 1, so answer 0 of its two must be the right one.
        EXPECT_EQ(answer.right, a + 1 == shape.right[q]);
        if (!answer.right) {
          EXPECT_EQ(answer.answer.find("(r)"), std::string::npos) << answer.answer;
          continue;
        }
        EXPECT_TRUE(endsWith(answer.answer, " (r)")) << answer.answer;
        // The one-blank ending also matches an answer with two blanks, so the check above passes
        // for both forms and this one picks out the special cases.
        if (endsWith(answer.answer, "  (r)")) {
          EXPECT_EQ(animal, 4u) << "only the gazelle's answers carry two blanks";
          ++doubleBlanks;
        }
      }
    }
  }
  EXPECT_EQ(doubleBlanks, 2);
  EXPECT_EQ(naryQuestions, 1);
  EXPECT_TRUE(game::quizzFor(6).questions.empty());
}

class QuizTest : public test::PanelsTest {
 protected:
  // An animal at 100 stars in its care scene, its greeting closed.
  void openQuizFor(std::uint32_t animal) {
    chooseAndOpenCare(animal);
    settle();
    click(greetingButton());
    entry->toCreateQuissPan();
    quiz = model().answPan;
    ASSERT_TRUE(quiz);
  }
  // Waits for the answers of the question on show to settle, then clicks one.
  void answer(std::size_t k) {
    // Polls in 10 ms steps for at most 4 seconds, so a quiz that never shows answers fails the
    // test instead of hanging it.
    for (int i = 0; i < 400 && quiz->answers().empty(); ++i) waitMs(10);
    ASSERT_FALSE(quiz->answers().empty()) << "no answers came";
    waitMs(1000);
    click(quiz->answers().at(k)->mc());
    waitMs(800);  // they leave, the next question comes
  }
  // The position of the right answer of the question on show.
  std::size_t rightOne() {
    for (int i = 0; i < 400 && quiz->answers().empty(); ++i) waitMs(10);
    for (const auto& a : quiz->answers())
      if (a->obj().right) return a->num();
    // ASSERT macros return without a value and can't be used in a function with a result, so the
    // failure is recorded and 0 handed back to let the caller go on.
    ADD_FAILURE() << "no right answer";
    return 0;
  }
  // Position 0 or 1 is enough, since each quiz question has at least two answers.
  std::size_t wrongOne() { return rightOne() == 0 ? 1 : 0; }

  std::shared_ptr<InfoPanQuestions> quiz;
};

TEST_F(QuizTest, TheHippoCountsItsSevenQuestionsAndThePerfectScoreGoesOn) {
  openQuizFor(0);
  EXPECT_EQ(quiz->mc()->x, 800);
  EXPECT_EQ(quiz->mc()->y, 451);
  EXPECT_EQ(entry->mainCont->childAt(entry->mainCont->numChildren() - 1), quiz);
  for (int q = 1; q <= 7; ++q) {
    SCOPED_TRACE(q);
    // Called for its wait alone: it returns once the answers are on show, and only then are the
    // texts below read.
    rightOne();
    EXPECT_EQ(quiz->counterText(), std::to_string(q) + "/7");
    EXPECT_EQ(quiz->questionText(), game::quizzFor(0).questions[q - 1].question);
    EXPECT_EQ(quiz->answers().at(0)->text(),
              "Answer 1: " + game::quizzFor(0).questions[q - 1].arAnswers[0].answer);
    answer(rightOne());
  }
  EXPECT_EQ(quiz->questionText(), "RESULT 7/7");
  EXPECT_EQ(quiz->resultText(), "Bon Travail \n \n Vous pouvez choisir un nouvel animal!");
  ASSERT_TRUE(quiz->nextBott());
  EXPECT_FALSE(quiz->nextBott2());
  EXPECT_EQ(quiz->nextBott()->y, 200);
  EXPECT_TRUE(clockTicking());  // the quiz never pauses the clock
}

TEST_F(QuizTest, FourOfFiveOffersTryAgainFromTheFirstQuestion) {
  openQuizFor(4);
  // A miss does not end the quiz: one wrong and four right answers run through all five questions
  // and give 4/5.
  answer(wrongOne());
  for (int q = 2; q <= 5; ++q) answer(rightOne());
  EXPECT_EQ(quiz->questionText(), "RESULT 4/5");
  EXPECT_EQ(quiz->resultText(), InfoPanQuestions::MISSED_TEXT);
  EXPECT_FALSE(quiz->nextBott());
  ASSERT_TRUE(quiz->nextBott2() && quiz->nextBott3());
  EXPECT_EQ(quiz->nextBott2()->x, -250);
  EXPECT_EQ(quiz->nextBott3()->x, 250);
  EXPECT_EQ(quiz->nextBott3()->y, 200);

  click(quiz->nextBott2());
  EXPECT_FALSE(quiz->nextBott2());
  EXPECT_EQ(quiz->resultText(), "");
  EXPECT_EQ(quiz->currentQuastionNum(), 0u);
  EXPECT_EQ(quiz->rightAnswers(), 0u);
  EXPECT_EQ(quiz->counterText(), "1/5");
  rightOne();
  EXPECT_EQ(quiz->questionText(), game::quizzFor(4).questions[0].question);
}

TEST_F(QuizTest, APerfectLamaQuizMovesToTheNextMorningAndTheChoiceOfANewAnimal) {
  openQuizFor(1);
  // An afternoon time with every part set: day 3 at 14:25:10 must become day 4 at 06:00:00, so the
  // minutes and seconds have to be cleared too.
  model().gameTime.setTime(3, 14, 25, 10);
  for (int q = 1; q <= 5; ++q) {
    const auto right = rightOne();
    EXPECT_EQ(quiz->answers().size(), q == 3 || q == 4 ? 2u : 3u);
    answer(right);
  }
  EXPECT_EQ(quiz->questionText(), "RESULT 5/5");
  click(quiz->nextBott());
  EXPECT_FALSE(model().answPan);
  EXPECT_EQ(quiz->parent(), nullptr);
  EXPECT_EQ(model().gameTime.days, 4u);
  EXPECT_EQ(model().gameTime.hours, 6u);
  EXPECT_EQ(model().gameTime.minutes, 0u);
  EXPECT_EQ(model().gameTime.seconds, 0u);
  EXPECT_TRUE(current().QUIZZ_WAS_SUCCESS());
  EXPECT_FALSE(model().gameTimer);
  EXPECT_TRUE(model().chooseAnimalScreen);
}

TEST_F(QuizTest, QuittingAfterAMissLeavesTheQuizNotPassedAndTheClockRunning) {
  openQuizFor(3);
  for (int q = 1; q <= 5; ++q) answer(q == 2 ? wrongOne() : rightOne());
  EXPECT_EQ(quiz->questionText(), "RESULT 4/5");
  const auto before = model().gameTime.getTimeInSeconds();
  click(quiz->nextBott3());
  EXPECT_FALSE(model().answPan);
  EXPECT_FALSE(current().QUIZZ_WAS_SUCCESS());
  EXPECT_FALSE(model().chooseAnimalScreen);
  waitMs(2000);
  EXPECT_GT(model().gameTime.getTimeInSeconds(), before);
}

TEST_F(QuizTest, AQuestionTakesOneAnswerOnly) {
  openQuizFor(5);
  for (int i = 0; i < 400 && quiz->answers().empty(); ++i) waitMs(10);
  waitMs(1000);
  // A copy, so that the loop below still reaches every answer of the first question, whatever the
  // quiz does to its own list after the click.
  const auto answers = quiz->answers();
  click(answers.at(rightOne())->mc());
  for (const auto& a : answers) {
    EXPECT_FALSE(a->takesInput());
    click(a->mc());
  }
  EXPECT_EQ(quiz->rightAnswers(), 1u);
  waitMs(800);
  EXPECT_EQ(quiz->counterText(), "2/5");
}

}  // namespace
