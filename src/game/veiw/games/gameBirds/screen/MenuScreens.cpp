/*
 * Builds the menu screens around a clip of art: named children are looked up or made, buttons are
 * wired to screen events, and listeners learn of a click through dispatch(). The level choice lays
 * out its thumbs and then picks the first level on a frame callback without waiting for a click.
 * The level-over screen is arranged by updateScreen(), which parks unwanted buttons at
 * OUT_OF_VIEW_X, so a button's x is the state that buttonsInView() reads back.
 */
#include "game/veiw/games/gameBirds/screen/MenuScreens.h"

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/veiw/games/gameBirds/event/ScreenEvent.h"

namespace game {

namespace {

// A missing child is made empty under the same name, so callers get a usable clip even when the
// art lacks it.
std::shared_ptr<engine::Clip> childClip(const std::shared_ptr<engine::Clip>& mc, const char* name) {
  if (auto found = mc->findAs<engine::Clip>(name)) return found;
  auto made = std::make_shared<engine::Clip>();
  made->name = name;
  mc->addChild(made);
  return made;
}

std::shared_ptr<engine::TextField> childText(const std::shared_ptr<engine::Node>& mc,
                                             const char* name) {
  if (auto found = mc->findAs<engine::TextField>(name)) return found;
  auto made = std::make_shared<engine::TextField>();
  made->name = name;
  mc->addChild(made);
  return made;
}

// The format is read, changed and set back whole, so the field's other format settings stay as
// they were.
void setTextColour(engine::TextField& field, std::uint32_t colour) {
  auto format = field.format();
  format.color = colour;
  field.setFormat(format);
}

}  // namespace

MenuScreen::MenuScreen(const char* symbol, const char* screenName) : mc_(createClip(symbol)) {
  name = screenName;
  mc_->name = "mc";
  mc_->stop();
  addChild(mc_);
}

// The click handler keeps the eventType pointer, not a copy of the text, so pass a string that
// lives as long as the screen, such as a ScreenEvent constant. The subscription goes into clicks_,
// while the caller owns the button.
std::unique_ptr<ScreenButtonKAV> MenuScreen::button(const char* childName, const char* eventType) {
  auto b = std::make_unique<ScreenButtonKAV>(childClip(mc_, childName));
  clicks_ += b->onClick([this, eventType] { send(eventType); });
  return b;
}

void MenuScreen::send(const char* eventType) {
  dispatch(ScreenEvent(eventType));
}

// --- start and instructions ---

StartScreen::StartScreen() : MenuScreen("StartScreen", "startScreen") {
  btnPlay_ = button("btnPlay", ScreenEvent::PLAY_CLICKED);
  btnPlay_->setLabel("Commencer");
  btnPlay_->setPlateAlpha(1);
  btnHowtoPlay_ = button("btnHowtoPlay", ScreenEvent::HOW_TO_PLAY_CLICKED);
  btnHowtoPlay_->setLabel("How to play");
  (*btnHowtoPlay_)->y = HOW_TO_PLAY_Y;
}

InstructionScreen::InstructionScreen() : MenuScreen("InstructionScreen", "instructionScreen") {
  btnPlay_ = button("btnPlay", ScreenEvent::PLAY_CLICKED);
  btnPlay_->setLabel("Play");
  btnMainMenu_ = button("btnMainMenu", ScreenEvent::MAIN_MENU_CLICKED);
  btnMainMenu_->setLabel("Main menu");
}

// --- level choice ---

LevelScreen::LevelScreen(std::uint32_t levelCount, std::uint32_t levelOpenIndex)
    : MenuScreen("LevelScreen", "levelScreen") {
  auto holder = childClip(mc_, "thumbHolder");
  for (std::uint32_t i = 0; i < levelCount; ++i) {
    auto thumb = createClip("LevelThumb");
    thumb->stop();
    thumb->name = "thumb" + std::to_string(i + 1);
    // Rows of ten: with a spacing of 60, thumb 13 (i = 12) lands at x = 120, y = 60.
    thumb->x = (i % 10) * THUMB_SPACING;
    thumb->y = (i / 10) * THUMB_SPACING;
    thumb->buttonMode = true;
    thumb->mouseChildren = false;
    // A thumb takes no pointer until updateThumbs() opens it.
    thumb->mouseEnabled = false;
    childText(thumb, "txtLabel")->setText(std::to_string(i + 1));
    // Whichever thumb is clicked, the first level is the one chosen.
    clicks_ += thumb->onPointer(engine::events::kClick,
                                [this](engine::PointerEvent&) { selectFirstLevel(); });
    holder->addChild(thumb);
    thumbs_.push_back(thumb);
  }
  updateThumbs(levelOpenIndex);
  // The subscription is dropped on its first call, so this choice is made once. Waiting for a
  // frame lets the creator attach a listener before LEVEL_SELECTED goes out.
  firstFrame_ = engine::Context::current().clock().onFrame([this] {
    firstFrame_.reset();
    selectFirstLevel();
  });
}

// Index 0 opens the first thumb, index 2 the first three, and an index past the end opens them
// all. It only opens: a lower index on a later call closes nothing.
void LevelScreen::updateThumbs(std::uint32_t levelOpenIndex) {
  for (std::uint32_t i = 0; i <= levelOpenIndex && i < thumbs_.size(); ++i) {
    setTextColour(*childText(thumbs_[i], "txtLabel"), OPEN_LABEL_COLOUR);
    thumbs_[i]->mouseEnabled = true;
  }
}

void LevelScreen::selectFirstLevel() {
  dispatch(ScreenEvent(ScreenEvent::LEVEL_SELECTED, {.selectedIndex = 0}));
}

// --- level over ---

LevelOverScreen::LevelOverScreen() : MenuScreen("LevelOverScreen", "levelOverScreen") {
  mc_->gotoAndStop(1);
  txtLevel_ = childText(mc_, "txtLevel");
  txtMessage_ = childText(mc_, "txtMessage");
  score_ = childClip(mc_, "score");
  highScore_ = childClip(mc_, "highScore");
  txtScore_ = childText(score_, "txtScore");
  txtHighScore_ = childText(highScore_, "txtHighScore");
  btnRestartLevel_ = button("btnRestartLevel", ScreenEvent::RESTART_LEVEL_CLICKED);
  btnNextLevel_ = button("btnNextLevel", ScreenEvent::NEXT_LEVEL_CLICKED);
  btnSelectLevel_ = button("btnSelectLevel", ScreenEvent::SELECT_LEVEL_CLICKED);
  btnMainMenu_ = button("btnMainMenu", ScreenEvent::MAIN_MENU_CLICKED);
  // Sends the same event as btnNextLevel_, so a listener cannot tell the two apart by event type.
  btnAgainLevel_ = button("btnAgainLevel", ScreenEvent::NEXT_LEVEL_CLICKED);
  btnRestartLevel_->setLabel("RECOMMENCER");
  btnNextLevel_->setLabel("Niveau suivant");
  btnSelectLevel_->setLabel("Select level");
  // This button is hidden below, and updateScreen() moves it without making it visible, so the
  // places it gets there do not show.
  btnMainMenu_->setLabel("Main menu");
  (*btnMainMenu_)->visible = false;
  for (auto* b : {btnNextLevel_.get(), btnRestartLevel_.get(), btnAgainLevel_.get()})
    b->setPlateAlpha(1);
  txtScore_->setAutoSize(engine::AutoSize::Left);
  txtHighScore_->setAutoSize(engine::AutoSize::Left);
  scoreAnimation_ = std::make_unique<ScoreAnimation>(score_, txtHighScore_);
}

LevelOverScreen::~LevelOverScreen() = default;

// The places for an open or closed next level are set first and the score branch then overrides
// them, so the order matters. For level 2 with the next one open and a score of 300, "Niveau
// suivant" ends at x = 271 and the restart button is parked; with a score of 0 the two trade
// places.
void LevelOverScreen::updateScreen(std::uint32_t levelNumber, bool nextLevelOpen,
                                   const std::string& message, const ScoreRecord& record) {
  constexpr double OUT = ScreenButtonKAV::OUT_OF_VIEW_X;
  txtLevel_->setText("NIVEAU " + std::to_string(levelNumber));
  txtMessage_->setText(message);

  if (!nextLevelOpen) {
    (*btnNextLevel_)->x = OUT;
    (*btnAgainLevel_)->x = CENTRE_X;
    btnAgainLevel_->setLabel("Play Again");
    (*btnAgainLevel_)->mouseEnabled = true;
  } else {
    (*btnAgainLevel_)->x = OUT;
    (*btnNextLevel_)->x = CENTRE_X;
  }
  (*btnNextLevel_)->mouseEnabled = nextLevelOpen;
  (*btnSelectLevel_)->x = OUT;
  (*btnRestartLevel_)->x = LEFT_X;
  (*btnMainMenu_)->x = RIGHT_X;

  // The score alone decides the layout: a result of 0 is shown as a failure whatever nextLevelOpen
  // says.
  const bool scored = record.score > 0;
  if (scored) {
    txtMessage_->y = MESSAGE_Y_WITH_SCORE;
    score_->visible = true;
    scoreAnimation_->toChange(record.score);
    // Centres the clip on a width of 800: a score 200 wide goes to x = 300. It is measured after
    // toChange() has been given the new score.
    score_->x = (800 - score_->bounds(score_->parent()).width) / 2;
    (*btnSelectLevel_)->x = OUT;
    (*btnRestartLevel_)->x = OUT;
    (*btnMainMenu_)->x = CENTRE_X;
    // After the last level only "Play Again" is offered.
    if (levelNumber == LAST_LEVEL_NUMBER) {
      (*btnRestartLevel_)->x = OUT;
      (*btnNextLevel_)->x = OUT;
      (*btnMainMenu_)->x = OUT;
    }
  } else {
    // A failed level, the last one too, offers "RECOMMENCER".
    (*btnNextLevel_)->x = OUT;
    (*btnRestartLevel_)->x = CENTRE_X;
    (*btnMainMenu_)->x = CENTRE_X;
    txtMessage_->y = MESSAGE_Y_ALONE;
    score_->visible = false;
    (*btnAgainLevel_)->x = OUT;
  }
  // Placed by its width against x = 790: a clip 150 wide goes to x = 640.
  highScore_->x = 790 - highScore_->bounds(highScore_->parent()).width;
}

std::vector<std::string> LevelOverScreen::buttonsInView() const {
  std::vector<std::string> out;
  for (const auto* b : {btnRestartLevel_.get(), btnNextLevel_.get(), btnSelectLevel_.get(),
                        btnMainMenu_.get(), btnAgainLevel_.get()}) {
    // The exact comparison works because parked buttons are given this very constant. A hidden
    // button is left out even when its x is on the canvas.
    if ((*b)->visible && (*b)->x != ScreenButtonKAV::OUT_OF_VIEW_X) out.push_back(b->label());
  }
  return out;
}

}  // namespace game
