/*
 * Runs the sound manager against a virtual sound service whose voices end as the test clock
 * advances, so lengths and repeats are checked without audio or waiting. Effects take numbered
 * slots that are emptied one by one and released together, while the music has a single player
 * that starts itself again. Settings come from the PomvaleModel singleton, so the fixture destroys
 * it after each test. The last test checks files only.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/virtual_sound_service.h"
#include "engine/core/context.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"

using game::PomvaleSound;

namespace {

class PomvaleSoundTest : public ::testing::Test {
 protected:
  PomvaleSoundTest() {
    // Lengths are in milliseconds; the times in the tests are worked out from them.
    sounds.addSound("click", 100);
    sounds.addSound("hippo_sound", 500);
    sounds.addSound("bgWelcome", 15000);
    ctx.setSounds(&sounds);
  }
  ~PomvaleSoundTest() override {
    // The manager goes first, while the model, the service and the clock it may use still exist.
    manager.reset();
    game::PomvaleModel::destroyInstance();
  }
  std::size_t slots() const { return manager->arSimpleSounds().size(); }
  bool slotEmpty(std::size_t i) const { return manager->arSimpleSounds()[i] == nullptr; }
  int playsOf(const std::string& symbol) const {
    int n = 0;
    for (const auto& p : sounds.plays()) n += p.symbol == symbol;
    return n;
  }

  engine::Context ctx;
  // Four voices, so a fifth sound at once gets no channel. It uses the clock of ctx and must be
  // declared after it.
  engine::VirtualSoundService sounds{ctx.clock(), 4};
  std::unique_ptr<PomvaleSound> manager = std::make_unique<PomvaleSound>();
};

TEST_F(PomvaleSoundTest, SlotsAreKeptUntilEveryEffectHasEnded) {
  manager->playSound(PomvaleSound::USER_WAS_CLICK);
  ctx.clock().advance(10);
  manager->playSound(PomvaleSound::ANIMAL_HYPPO_SOUND);  // slot 1 ends last
  manager->playSound(PomvaleSound::USER_WAS_CLICK);
  ASSERT_EQ(slots(), 3u);
  EXPECT_EQ(manager->arSimpleSounds()[1]->num(), 1u);
  // Time is now 110: the clicks ended at 100 and 110, the hippo ends at 510. Ended slots become
  // null but stay, so slot 1 keeps its index.
  ctx.clock().advance(100);  // both clicks are over
  ASSERT_EQ(slots(), 3u);
  EXPECT_TRUE(slotEmpty(0));
  EXPECT_FALSE(slotEmpty(1));
  EXPECT_TRUE(slotEmpty(2));
  ctx.clock().advance(500);
  EXPECT_EQ(slots(), 0u);
  manager->playSound(PomvaleSound::USER_WAS_CLICK);
  ASSERT_EQ(slots(), 1u);
  EXPECT_EQ(manager->arSimpleSounds()[0]->num(), 0u);
}

TEST_F(PomvaleSoundTest, WithoutAChannelAnEffectKeepsItsSlotUntilStopAll) {
  for (int i = 0; i < 4; ++i) manager->playSound(PomvaleSound::ANIMAL_HYPPO_SOUND);
  manager->playSound(PomvaleSound::USER_WAS_CLICK);  // every voice busy: no channel
  manager->playSound(PomvaleSound::BIG_WELCOME);     // not an effect: silent
  ctx.clock().advance(1000);
  ASSERT_EQ(slots(), 6u);
  // The four hippo sounds ended at 500. Slots 4 and 5 never had a channel, so no end arrives to
  // empty them.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(slotEmpty(i));
  EXPECT_FALSE(slotEmpty(4));
  EXPECT_FALSE(slotEmpty(5));
  manager->stopAllSounds();
  EXPECT_EQ(slots(), 0u);
}

TEST_F(PomvaleSoundTest, EffectsFollowTheEffectsSettingAndStillEnd) {
  game::PomvaleModel::getInstance().gameSimpleSound = false;
  manager->playSound(PomvaleSound::USER_WAS_CLICK);
  // An effect switched off still takes a voice, so its end arrives and frees the slot.
  EXPECT_EQ(sounds.busyVoices(), 1);
  ASSERT_EQ(slots(), 1u);
  ctx.clock().advance(100);
  EXPECT_EQ(slots(), 0u);  // ended, silently
  EXPECT_EQ(playsOf("click"), 1);

  manager->playSound(PomvaleSound::USER_WAS_CLICK);
  game::PomvaleModel::getInstance().gameSimpleSound = true;
  manager->toChangeGameSost();
  EXPECT_EQ(sounds.busyVoices(), 1);
}

TEST_F(PomvaleSoundTest, MusicRepeatsFromTenMillisecondsUntilStopped) {
  game::PomvaleModel::getInstance().soundVol = 40;
  manager->playMusic(PomvaleSound::BIG_WELCOME, false);  // stopped already: nothing
  EXPECT_EQ(playsOf("bgWelcome"), 0);
  manager->playMusic(PomvaleSound::BIG_WELCOME);
  manager->playMusic(PomvaleSound::BIG_WELCOME);  // playing already: nothing
  EXPECT_EQ(playsOf("bgWelcome"), 1);
  manager->playSound(PomvaleSound::USER_WAS_CLICK);
  manager->stopAllSounds();  // effects only
  EXPECT_TRUE(manager->music().playing());

  ctx.clock().advance(15000);
  ASSERT_EQ(playsOf("bgWelcome"), 2);
  const auto& repeat = sounds.plays().back();
  EXPECT_EQ(repeat.startMs, 10);
  EXPECT_DOUBLE_EQ(repeat.volume, 0.4);
  EXPECT_DOUBLE_EQ(repeat.atMs, 15000);
  // The repeat skipped 10 ms, so it lasts 15000 - 10 = 14990 and the third play starts exactly
  // now.
  ctx.clock().advance(14990);
  EXPECT_EQ(playsOf("bgWelcome"), 3);

  manager->playMusic(PomvaleSound::BIG_WELCOME, false);
  EXPECT_FALSE(manager->music().playing());
  ctx.clock().advance(60000);
  EXPECT_EQ(playsOf("bgWelcome"), 3);
}

TEST_F(PomvaleSoundTest, MusicWithoutAChannelTriesAgainOnTheNextPlay) {
  ctx.setSounds(nullptr);
  manager->playMusic(PomvaleSound::BIG_WELCOME);
  // A failed start must not count as playing, or the next call would be ignored.
  EXPECT_FALSE(manager->music().playing());
  ctx.setSounds(&sounds);
  manager->playMusic(PomvaleSound::BIG_WELCOME);
  EXPECT_TRUE(manager->music().playing());
}

// The sounds the game plays by symbol: each has its recipe, which the build turns into the
// shipped sound.
TEST(PomvaleSoundSymbols, EachEffectAndTheMusicHasItsRecipe) {
  const auto symbols = PomvaleSound::symbols();
  EXPECT_EQ(symbols.back(), game::GameMusic::SYMBOL);
  for (const auto& symbol : symbols)
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(POMVALE_SOUND_RECIPES) / (symbol + ".json")))
        << symbol;
}

}  // namespace
