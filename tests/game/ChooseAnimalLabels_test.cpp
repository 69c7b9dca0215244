#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"
#include "game/veiw/Screens/ChooseAnimalScreen.h"
#include "game/veiw/Screens/ChooseAnimalScreenAlone.h"

using game::ChooseAnimalScreen;
using game::ChooseAnimalScreenAlone;

namespace {

// The real art of the choice screen with each name label where the screen
// puts it: next to its animal, and on the canvas however the landscape leans.
TEST(ChooseAnimalLabels, EachNameSitsByItsAnimalAndStaysOnTheCanvas) {
  engine::AssetLibrary art(POMVALE_ART_DIR);
  const auto screen = art.createClip("choiceAnimalScreenMC");
  ASSERT_TRUE(screen);
  for (int i = 0; i < 6; ++i) {
    const auto& entry = ChooseAnimalScreenAlone::ENTRIES[i];
    SCOPED_TRACE(entry.clipChild);
    const auto animal = screen->find(entry.clipChild);
    ASSERT_TRUE(animal);
    const engine::Rect body = animal->find("gray")->bounds(screen.get());
    auto label = art.createClip("choiceAnimalNameMc");
    label->gotoAndStop(i + 1);
    label->x = entry.nameX;
    label->y = entry.nameY;
    animal->addChild(label);
    const engine::Rect sign = label->bounds(screen.get());
    // Close to the animal: no more than a small gap above, below or beside it.
    const double gapX = std::max({0.0, sign.left() - body.right(), body.left() - sign.right()});
    const double gapY = std::max({0.0, sign.top() - body.bottom(), body.top() - sign.bottom()});
    EXPECT_LE(gapX, 30);
    EXPECT_LE(gapY, 30);
    // Whole on the canvas for every lean of the landscape.
    for (const auto& lean : ChooseAnimalScreen::LEANS) {
      EXPECT_GE(sign.left() + lean.shifts[i], 0);
      EXPECT_LE(sign.right() + lean.shifts[i], 1600);
    }
    EXPECT_GE(sign.top(), 0);
    animal->removeChild(label.get());
  }
}

}  // namespace
