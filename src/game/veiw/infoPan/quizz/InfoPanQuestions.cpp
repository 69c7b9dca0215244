/*
 * Runs a quiz as a chain of steps, most of them started by the end of a tween: the panel fades in,
 * the title drops, the question slides in, then its answers appear. The chain then waits for a
 * click, which arrives through wasAnswer; once the question has slid out, questionLeft either
 * shows the next one or the result. A perfect score offers only the next button, which records the
 * success; otherwise the player may try again or quit. Progress lives in currentQuastionNum_ and
 * rightAnswers_, and the parts on screen are kept as members that are null while absent.
 */
#include "game/veiw/infoPan/quizz/InfoPanQuestions.h"

#include "engine/core/context.h"
#include "engine/display/text_field.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/veiw/infoPan/InfoPanPlacement.h"

namespace game {

namespace {

engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}

std::string textOf(const std::shared_ptr<engine::Clip>& clip) {
  if (!clip) return {};
  auto txt = clip->findAs<engine::TextField>("txt");
  return txt ? txt->text() : std::string();
}

// The clip comes back without a parent; the caller places it and adds it to the panel.
std::shared_ptr<engine::Clip> textClip(const char* symbol, const char* name,
                                       const std::string& text) {
  auto clip = createClip(symbol);
  clip->name = name;
  if (auto txt = clip->findAs<engine::TextField>("txt")) txt->setText(text);
  return clip;
}

}  // namespace

InfoPanQuestions::InfoPanQuestions(std::string title, std::vector<InfoPanQuestionSettObj> questions)
    : arQuestions_(std::move(questions)),
      totalQuestionsNum_(static_cast<std::uint32_t>(arQuestions_.size())),
      paneNameStr_(std::move(title)),
      mc_(createClip("infoPanEmpty")) {
  name = "answPan";
  mc_->name = "mc";
  cont_ = mc_->find("cont");
  // Answers are added to cont_, so art without that child puts them straight on the panel.
  if (!cont_) cont_ = mc_;
  placeInfoPanAtCentre(*mc_);
  addChild(mc_);
  tweens().add(mc_, {{"alpha", 1}},
               {.time = FADE_IN_TIME, .onComplete = [this] { showTitleAndCounter(); }});
  inspection_ =
      engine::Context::current().inspector().add("quiz", [this] { return inspectorView(); });
}

// Completions on the panel, title and question capture this object, so their tweens must go before
// it does. Answer rows are not listed because they remove their own.
InfoPanQuestions::~InfoPanQuestions() {
  if (!engine::Context::exists()) return;
  for (const auto* part : {&mc_, &panName_, &paneCounter_, &paneQuestion_})
    tweens().removeTweens(*part);
}

void InfoPanQuestions::showTitleAndCounter() {
  panName_ = textClip("infoPanNameMc", "panName", paneNameStr_);
  panName_->alpha = 0;
  mc_->addChild(panName_);
  // The title and the counter arrive together, but only the title's completion leads on to the
  // first question.
  tweens().add(panName_, {{"y", TITLE_Y}, {"alpha", 1}},
               {.time = TITLE_TIME, .transition = engine::Ease::OutBounce, .onComplete = [this] {
                  showQuestion();
                }});
  addCounter(0);
}

// Called at the start and again by onTryAgain, since questionLeft removes the counter before the
// result.
void InfoPanQuestions::addCounter(double fromY) {
  paneCounter_ = textClip("infoPanQuestionsCounterMc", "paneCounter", "");
  updateCounter();
  paneCounter_->y = fromY;
  paneCounter_->alpha = 0;
  mc_->addChild(paneCounter_);
  tweens().add(paneCounter_, {{"y", COUNTER_Y}, {"alpha", 1}},
               {.time = COUNTER_TIME, .transition = engine::Ease::OutBounce});
}

void InfoPanQuestions::updateCounter() {
  if (!paneCounter_) return;
  if (auto txt = paneCounter_->findAs<engine::TextField>("txt"))
    txt->setText(std::to_string(currentQuastionNum_ + 1) + "/" +
                 std::to_string(totalQuestionsNum_));
}

void InfoPanQuestions::showQuestion() {
  // Keeps the index inside arQuestions_.
  if (currentQuastionNum_ >= totalQuestionsNum_) return;
  paneQuestion_ =
      textClip("infoPanQuestionMc", "paneQuestion", arQuestions_[currentQuastionNum_].question);
  paneQuestion_->x = QUESTION_X;
  paneQuestion_->y = QUESTION_Y;
  paneQuestion_->alpha = 0;
  mc_->addChild(paneQuestion_);
  tweens().add(paneQuestion_, {{"x", 0}, {"alpha", 1}},
               {.time = QUESTION_TIME, .transition = engine::Ease::InCirc, .onComplete = [this] {
                  showAnswers();
                }});
}

void InfoPanQuestions::showAnswers() {
  const auto& answers = arQuestions_[currentQuastionNum_].arAnswers;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    // A row takes input from its construction, so it can be clicked while it is still sliding in.
    auto answer = std::make_shared<InfoPanAnswer>(*this, answers[k]);
    answer->x = ANSWER_X;
    answer->y = FIRST_ANSWER_Y + ANSWER_STEP * static_cast<double>(k);
    answer->alpha = 0;
    cont_->addChild(answer);
    arAnswers_.push_back(answer);
    // Each row takes 0.2 s longer than the one above: 0.5, 0.7, 0.9 and so on, which makes them
    // settle from top to bottom.
    tweens().add(
        answer, {{"x", 0}, {"alpha", 1}},
        {.time = 0.5 + 0.2 * static_cast<double>(k), .transition = engine::Ease::OutElastic});
  }
}

void InfoPanQuestions::wasAnswer(std::uint32_t num, bool right) {
  (void)num;  // whichever it was, the question is answered
  if (right) ++rightAnswers_;
  for (std::size_t k = 0; k < arAnswers_.size(); ++k) {
    // Every row is disabled, not just the clicked one, so a question is counted once.
    arAnswers_[k]->toEnabled(false);
    arAnswers_[k]->toUnplace(0.5 + 0.05 * static_cast<double>(k));
  }
  // The question leaves slightly later than the last row. With four answers the rows take 0.5 to
  // 0.65 s and the question 0.7 s, so questionLeft does not cut a row's exit short.
  tweens().add(paneQuestion_, {{"x", InfoPanAnswer::LEAVE_X}, {"alpha", 0}},
               {.time = 0.5 + 0.05 * static_cast<double>(arAnswers_.size()),
                .transition = engine::Ease::InCirc,
                .onComplete = [this] { questionLeft(); }});
}

void InfoPanQuestions::questionLeft() {
  for (auto& answer : arAnswers_) {
    answer->toDelete();
    answer->removeFromParent();
  }
  arAnswers_.clear();
  removePart(paneQuestion_);
  // Advanced before the counter is rewritten and before the test below, as both read the new
  // index.
  ++currentQuastionNum_;
  updateCounter();
  if (currentQuastionNum_ < totalQuestionsNum_) {
    showQuestion();
    return;
  }
  removePart(paneCounter_);
  showResult();
}

void InfoPanQuestions::showResult() {
  // The result line takes over paneQuestion_, which questionLeft has just emptied, so questionText
  // and the clean-up treat it like a question.
  paneQuestion_ = textClip(
      "infoPanQuestionMc", "paneQuestion",
      "RESULT " + std::to_string(rightAnswers_) + "/" + std::to_string(totalQuestionsNum_));
  paneQuestion_->y = QUESTION_Y;
  mc_->addChild(paneQuestion_);
  // Three right out of three is perfect; two out of three brings the other pair of buttons.
  const bool perfect = rightAnswers_ == totalQuestionsNum_;
  resultTextMc_ =
      textClip("InforPanResultTextMc", "resultTextMc", perfect ? PERFECT_TEXT : MISSED_TEXT);
  mc_->addChild(resultTextMc_);
  if (perfect) {
    nextBott_ = addButton("NextBottTempMC", 0, next_, &InfoPanQuestions::onNext);
  } else {
    nextBott2_ =
        addButton("NextBottTempMC2", TRY_AGAIN_X, tryAgain_, &InfoPanQuestions::onTryAgain);
    nextBott3_ = addButton("NextBottTempMC3", QUIT_X, quit_, &InfoPanQuestions::onQuit);
  }
}

// Returns the clip for the caller to keep and stores its click handling in `bott`; both must be
// released to remove a button. The clip is named after its symbol, which is the name inspectorView
// lists.
std::shared_ptr<engine::Clip> InfoPanQuestions::addButton(const char* symbol, double x,
                                                          std::unique_ptr<InfoPanBott>& bott,
                                                          void (InfoPanQuestions::*onClick)()) {
  auto button = createClip(symbol);
  button->name = symbol;
  button->x = x;
  button->y = BUTTONS_Y;
  button->stop();
  mc_->addChild(button);
  bott = std::make_unique<InfoPanBott>(button, [this, onClick] { (this->*onClick)(); });
  bott->toEnabled(true);
  return button;
}

void InfoPanQuestions::onNext() {
  auto& model = PomvaleModel::getInstance();
  // The time and the record are updated before the report, which may delete this panel. Without a
  // current record only the flag is skipped.
  model.gameTime.setTimeAfterQuizzSuccess();
  if (auto* record = model.currentRecord()) record->QUIZZ_WAS_SUCCESS(true);
  if (model.main) model.main->quissPanReadyForDelete(true);
}

void InfoPanQuestions::onTryAgain() {
  quit_->toEnabled(false);
  removePart(paneQuestion_);
  removePart(resultTextMc_);
  removePart(nextBott2_);
  removePart(nextBott3_);
  tryAgain_.reset();  // last: this runs from its click
  quit_.reset();
  // Both counts go back to 0 before addCounter, which writes its text from the index. The title
  // was never removed, so play resumes directly at showQuestion.
  currentQuastionNum_ = 0;
  rightAnswers_ = 0;
  addCounter(0);
  showQuestion();
}

void InfoPanQuestions::onQuit() {
  // The quit button has already disabled itself on its click; this stops the other one from
  // restarting a quiz that was given up.
  tryAgain_->toEnabled(false);
  if (auto* main = PomvaleModel::getInstance().main) main->quissPanReadyForDelete(false);
}

// Removes the tweens first, so that no completion runs for a part that is gone. Taking the member
// by reference leaves it null, so a second call does nothing.
void InfoPanQuestions::removePart(std::shared_ptr<engine::Clip>& part) {
  if (!part) return;
  tweens().removeTweens(part);
  part->removeFromParent();
  part.reset();
}

std::string InfoPanQuestions::questionText() const {
  return textOf(paneQuestion_);
}
std::string InfoPanQuestions::counterText() const {
  return textOf(paneCounter_);
}
std::string InfoPanQuestions::resultText() const {
  return textOf(resultTextMc_);
}

nlohmann::json InfoPanQuestions::inspectorView() const {
  nlohmann::json answers = nlohmann::json::array();
  for (const auto& answer : arAnswers_) answers.push_back(answer->text());
  nlohmann::json buttons = nlohmann::json::array();
  for (const auto* button : {&nextBott_, &nextBott2_, &nextBott3_})
    if (*button) buttons.push_back((*button)->name);
  // "line" is the question or, at the end, the result line, since both use paneQuestion_. Parts
  // not on screen give empty strings.
  return {{"title", paneNameStr_},    {"question", currentQuastionNum_ + 1},
          {"of", totalQuestionsNum_}, {"rightAnswers", rightAnswers_},
          {"counter", counterText()}, {"line", questionText()},
          {"answers", answers},       {"result", resultText()},
          {"buttons", buttons}};
}

// Can be called at any step: the inspector entry, which reads these parts, and the button handlers
// go first, and removePart skips parts that were never made. Removing the panel's own tween stops
// a fade still under way from going on to build the title.
void InfoPanQuestions::toDelete() {
  inspection_.reset();
  next_.reset();
  tryAgain_.reset();
  quit_.reset();
  for (auto& answer : arAnswers_) answer->toDelete();
  arAnswers_.clear();
  for (auto* part : {&panName_, &paneCounter_, &paneQuestion_, &resultTextMc_, &nextBott_,
                     &nextBott2_, &nextBott3_})
    removePart(*part);
  tweens().removeTweens(mc_);
  mc_->removeChildren();
  removeChildren();
}

}  // namespace game
