/*
 * Builds the veil and the name editor, and lets one name through to the model. The text field's
 * events run the text through isValid and switch the button by adding or dropping its click
 * subscription. That subscription is itself the enabled state, which the Enter key checks too.
 * Both ways end in confirm, which stores the name and then has the choice screen remove the panel.
 */
#include "game/veiw/Screens/NickName.h"

#include "engine/display/stage.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/veiw/Screens/ChooseAnimalScreen.h"

namespace game {

namespace {
constexpr double kDisabledAlpha = 0.5;
constexpr std::uint32_t kVeilColour = 0x2a1a10;
constexpr double kVeilAlpha = 0.35;
}  // namespace

NickName::NickName(ChooseAnimalScreen& prevObj)
    : veil_(std::make_shared<engine::Shape>()),
      nickNameEditor(createClip("nickNameEditor")),
      model(PomvaleModel::getInstance()),
      prevObj(prevObj) {
  name = "nickNamePan";
  // The animals wait behind a soft veil until the name is given.
  veil_->name = "veil";
  veil_->graphics().beginFill(kVeilColour, kVeilAlpha);
  veil_->graphics().drawRect(0, 0, PomvaleModel::ORIGINAL_WIDTH, PomvaleModel::ORIGINAL_HEIGHT);
  veil_->graphics().endFill();
  addChild(veil_);

  nickNameEditor->name = "nickNameEditor";
  nickNameEditor->x = PomvaleModel::ORIGINAL_WIDTH / 2.0;
  nickNameEditor->y = PomvaleModel::ORIGINAL_HEIGHT / 2.0;
  addChild(nickNameEditor);
  txt_ = nickNameEditor->findAs<engine::TextField>("txt");
  // If the art lacks a child, an empty one takes its place, so the code below can use txt_ and
  // bott without null checks.
  if (!txt_) {
    txt_ = std::make_shared<engine::TextField>();
    txt_->name = "txt";
    nickNameEditor->addChild(txt_);
  }
  bott = nickNameEditor->find("bott");
  if (!bott) {
    bott = std::make_shared<engine::Node>();
    bott->name = "bott";
    nickNameEditor->addChild(bott);
  }
  bott->buttonMode = true;
  bott->mouseChildren = false;

  txt_->editable = true;
  txt_->multiline = false;
  txt_->maxChars = MAX_CHARS;
  txt_->setText(TEMP_TEXT);
  txtSubs_ += txt_->on(engine::events::kFocusIn, [this](engine::Event&) { focusIn(); });
  txtSubs_ += txt_->on(engine::events::kChange, [this](engine::Event&) { textChanged(); });
  txtSubs_ += txt_->on(engine::events::kFocusOut, [this](engine::Event&) { focusOut(); });
  // Enter confirms a good name, as the button does.
  txtSubs_ += txt_->on<engine::KeyEvent>(engine::events::kKeyDown, [this](engine::KeyEvent& e) {
    if (e.key() == "Enter" && buttonEnabled()) confirm();
  });
  toEnabled(false);
}

NickName::~NickName() = default;

bool NickName::isValid(std::string_view text) {
  // Only the space counts as a blank: "" and "   " fail, " Al " passes. The placeholder fails
  // although it holds letters.
  return text.find_first_not_of(' ') != std::string_view::npos && text != TEMP_TEXT;
}

void NickName::toEnabled(bool on) {
  // Dropping the old subscription first keeps it to one, however often typing enables the button
  // again.
  bottSubs_.clear();
  bott->alpha = on ? 1 : kDisabledAlpha;
  if (!on) return;
  bottSubs_ +=
      bott->onPointer(engine::events::kClick, [this](engine::PointerEvent&) { confirm(); });
}

void NickName::focusIn() {
  // Only the placeholder is wiped on focus; a name typed earlier stays for editing.
  if (txt_->text() == TEMP_TEXT) {
    txt_->setText("");
    toEnabled(false);
  }
}

void NickName::textChanged() {
  toEnabled(isValid(txt_->text()));
}

void NickName::focusOut() {
  if (!isValid(txt_->text())) txt_->setText(TEMP_TEXT);
}

void NickName::confirm() {
  // A click and the Enter key can both lead here, but the name is written and the panel removed
  // just once.
  if (confirmed_) return;
  confirmed_ = true;
  // Written as typed, blanks and all; the flush that saves the chosen animal
  // takes it to disk.
  model.writeNickName(txt_->text());
  prevObj.toDeleteNIckNamePan();  // last: the screen lets the panel go
}

void NickName::toDelete() {
  toEnabled(false);
  txtSubs_.clear();
  // The field's listeners are gone by now, so losing the focus cannot run focusOut on a panel
  // being taken down.
  if (auto* st = stage(); st && st->focus() == txt_) st->setFocus(nullptr);
  removeChild(nickNameEditor.get());
}

}  // namespace game
