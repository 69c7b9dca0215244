/*
 * Tells the player what the current animal needs, in a sentence picked by the notice kind and
 * completed with the animal's name. The constructor writes the text, starts the fade and leaves
 * the button inert; the end of the fade enables it. A click passes the kind to the entry object,
 * and toDelete takes the panel apart.
 */
#include "game/veiw/infoPan/InfoPanAboutSomeAction.h"

#include <array>

#include "engine/core/context.h"
#include "engine/display/text_field.h"
#include "engine/tween/tweens.h"
#include "game/AnimalTypes.h"
#include "game/GameAssets.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/veiw/infoPan/InfoPanPlacement.h"

namespace game {

namespace {

// One table row. `rest` starts with a space because it is joined directly to the name.
struct NoticeText {
  const char* kind;
  const char* rest;  // after "Ton ami " and the animal's name
};

// The hunger and wash lines end without a full stop, as the game always wrote them.
constexpr std::array<NoticeText, 5> kNoticeTexts = {{
    {InfoPanAboutSomeAction::HANGRY, " a faim ! Il est temps de lui donner à manger"},
    {InfoPanAboutSomeAction::WASH, " se sent sale ! Il est temps de lui donner sa douche"},
    {InfoPanAboutSomeAction::PLAY, " s’ennuie ! Il est temps de jouer avec lui."},
    {InfoPanAboutSomeAction::SLEEP, " a sommeil ! Il est temps de le faire dormir."},
    {InfoPanAboutSomeAction::SICK, " se sent mal ! Il est temps de le soigner."},
}};

}  // namespace

// Compares the kind by content against each row. "sick" gives "Ton ami ", the animal's name, then
// " se sent mal ! Il est temps de le soigner." An animal number past the name table gives nothing,
// like an unknown kind.
std::optional<std::string> InfoPanAboutSomeAction::textFor(const std::string& kind,
                                                           std::uint32_t animal) {
  if (animal >= AnimalTypes::ANIMALS_NUM) return std::nullopt;
  for (const auto& notice : kNoticeTexts)
    if (kind == notice.kind)
      return std::string("Ton ami ") + AnimalTypes::NAME_BY_NUM[animal] + notice.rest;
  return std::nullopt;
}

InfoPanAboutSomeAction::InfoPanAboutSomeAction(std::string kind)
    : action_(std::move(kind)), mc_(createClip(SYMBOL)), bott_(mc_->find("bott"), [this] {
        if (auto* main = PomvaleModel::getInstance().main)
          main->infoPanHangryReadyForDelete(action_);
      }) {
  // The node name is the same for each kind; action() tells notices apart.
  name = "infoPanHungry";
  mc_->name = "mc";
  if (auto txt = mc_->findAs<engine::TextField>("txt")) txt->setText(text());
  placeInfoPanAtCentre(*mc_);
  addChild(mc_);
  engine::Context::current().tweens().add(
      mc_, {{"alpha", 1}}, {.time = FADE_IN_TIME, .onComplete = [this] { bott_.toEnabled(true); }});
  inspection_ = engine::Context::current().inspector().add("notice", [this] {
    return nlohmann::json{{"kind", action_}, {"text", text()}, {"takesInput", takesInput()}};
  });
}

InfoPanAboutSomeAction::~InfoPanAboutSomeAction() {
  if (engine::Context::exists()) engine::Context::current().tweens().removeTweens(mc_);
}

// Looks up the current animal on each call, so the inspector follows a change of animal while the
// text field keeps what the constructor wrote. An unknown kind gives an empty text.
std::string InfoPanAboutSomeAction::text() const {
  return textFor(action_, PomvaleModel::getInstance().curentAnimalNow).value_or("");
}

void InfoPanAboutSomeAction::toDelete() {
  bott_.toEnabled(false);
  // Dropping the fade also drops its completion, which would enable the button again.
  engine::Context::current().tweens().removeTweens(mc_);
  inspection_.reset();
  removeChildren();
}

}  // namespace game
