/*
 * Checks the speaker button that turns the music on and off, from the tap to the volume, the frame
 * shown and the choice kept for the next start. The music begins by itself even when silent, and a
 * tap changes only its volume, so it goes on playing while switched off. The choice lies in a
 * store of its own on the fixture's `disk`, which outlives a simulated restart, while the entry
 * object, the model and the store registry are replaced.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/events/event.h"
#include "game/MusicChoice.h"
#include "game/MusicSwitch.h"
#include "game/PomvaleSound.h"
#include "game/veiw/Screens/FirstScreenMain.h"
#include "screens_test_support.h"

using game::MusicChoice;
using game::MusicSwitch;

namespace {

// The speaker of the first screen, on a game that starts as a family's would:
// the music silent by default, the choice kept in a store of its own.
class MusicSwitchTest : public test::ScreensTest {
 protected:
  MusicSwitchTest() {
    art.addDocument("switch.svg", R"(<svg xmlns="http://www.w3.org/2000/svg">
      <g data-symbol="musicSwitchMc" data-autoplay="false">
        <circle r="34" fill="#fe9"/>
        <g data-frame="1" data-label="off"><rect x="-10" y="-10" width="20" height="20"/></g>
        <g data-frame="2" data-label="on"><circle r="12"/></g>
      </g></svg>)");
  }

  // The game, from a start to its first screen with the music begun.
  MusicSwitch& startAndWaitForTheMusic() {
    startGame();
    waitMs(2100);
    EXPECT_TRUE(model().sound->music().playing());
    // The reference is good only while this first screen lives; after closeAndStartAgain a new one
    // has to be fetched.
    return *model().firstScreen->musicSwitch();
  }
  void closeAndStartAgain() {
    stage->removeChild(entry.get());
    entry.reset();
    game::PomvaleModel::destroyInstance();
    // A new registry over the same disk, so nothing the old one held in memory can pass for saved
    // data. The context was given a plain pointer to the old one and has to be given the new one.
    registry = std::make_unique<engine::StoreRegistry>(engine::memoryBackendFactory(disk));
    ctx.setStores(registry.get());
  }
  int shownFrame(MusicSwitch& s) { return s.mc()->currentFrame(); }
  engine::Value remembered() const {
    // Looks at the disk itself and not through an open store, so a value found here has really
    // been written. Null means nothing is stored, which differs from a stored false.
    const auto store = disk->stores.find(MusicChoice::STORE_NAME);
    if (store == disk->stores.end()) return nullptr;
    const auto it = store->second.find(MusicChoice::MUSIC_ON_KEY);
    return it == store->second.end() ? engine::Value() : engine::Value::parse(it->second);
  }
};

TEST_F(MusicSwitchTest, OffByDefaultOneTapPlaysTheMusicAndRemembersIt) {
  auto& speaker = startAndWaitForTheMusic();
  EXPECT_EQ(speaker.x, MusicSwitch::X);
  EXPECT_EQ(speaker.y, MusicSwitch::Y);
  EXPECT_EQ(shownFrame(speaker), MusicSwitch::FRAME_OFF);
  EXPECT_EQ(model().soundVol, 0u);
  EXPECT_EQ(model().sound->music().volume(), 0);

  click(speaker.mc());
  EXPECT_EQ(shownFrame(speaker), MusicSwitch::FRAME_ON);
  // soundVol counts in percent and the music's own volume from 0 to 1, hence the division.
  EXPECT_DOUBLE_EQ(model().sound->music().volume(), MusicChoice::ON_VOLUME / 100.0);
  EXPECT_EQ(remembered(), engine::Value(true));  // flushed at once
  EXPECT_EQ(clickSounds(), 0);

  click(speaker.mc());
  EXPECT_EQ(shownFrame(speaker), MusicSwitch::FRAME_OFF);
  EXPECT_EQ(model().sound->music().volume(), 0);
  EXPECT_TRUE(model().sound->music().playing());  // only silent: it goes on
  EXPECT_EQ(remembered(), engine::Value(false));

  // The game's own save keeps exactly its keys.
  std::set<std::string> keys;
  for (const auto& [key, value] : registry->open(game::PomvaleModel::STORE_NAME).values())
    keys.insert(key);
  // An empty save would let the loop below pass without checking anything.
  EXPECT_FALSE(keys.empty());
  for (const auto& key : keys)
    EXPECT_TRUE((std::set<std::string>{"gameTimeInSeconds", "ArObjStates", "arAnimalsWhichChoosen",
                                       "nickName", "gameMax"})
                    .count(key))
        << key;
}

TEST_F(MusicSwitchTest, TheNextStartPlaysAsTheFamilyChose) {
  click(startAndWaitForTheMusic().mc());
  closeAndStartAgain();
  auto& speaker = startAndWaitForTheMusic();
  EXPECT_EQ(shownFrame(speaker), MusicSwitch::FRAME_ON);
  EXPECT_DOUBLE_EQ(model().sound->music().volume(), MusicChoice::ON_VOLUME / 100.0);

  click(speaker.mc());
  closeAndStartAgain();
  EXPECT_EQ(shownFrame(startAndWaitForTheMusic()), MusicSwitch::FRAME_OFF);
  EXPECT_EQ(model().soundVol, 0u);
}

TEST_F(MusicSwitchTest, ARunWithAVolumeOfItsOwnStartsOnAndSwitchesAtThatVolume) {
  model().soundVol = 40;  // --sound-vol 40
  auto& speaker = startAndWaitForTheMusic();
  EXPECT_EQ(shownFrame(speaker), MusicSwitch::FRAME_ON);
  click(speaker.mc());
  EXPECT_EQ(model().soundVol, 0u);
  click(speaker.mc());
  // The switch returns to the volume this run began with, which it has to remember while soundVol
  // is 0.
  EXPECT_EQ(model().soundVol, 40u);
}

TEST_F(MusicSwitchTest, GoesWithTheFirstScreen) {
  startAndWaitForTheMusic();
  // Both pointers are taken before the screen goes, so that the switch and its clip can be
  // examined afterwards.
  auto speaker = model().firstScreen->musicSwitch();
  auto clip = speaker->mc();
  entry->screenReady(game::PomvaleModel::FIRST_SCREEN);
  EXPECT_EQ(speaker->numChildren(), 0u);
  EXPECT_EQ(clip->parent(), nullptr);
  EXPECT_FALSE(clip->hasListener(engine::events::kClick));
}

}  // namespace
