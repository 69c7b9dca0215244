#include "platform/desktop/audio/voice_ledger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using platform::VoiceLedger;

namespace {

using Voices = std::vector<int>;

TEST(VoiceLedgerTest, AnEndIsToldOnceAndFreesTheVoice) {
  VoiceLedger ledger(2);
  EXPECT_EQ(ledger.claim(), 0);
  EXPECT_EQ(ledger.claim(), 1);
  EXPECT_EQ(ledger.claim(), -1);
  ledger.finished(1);
  EXPECT_EQ(ledger.busyCount(), 2) << "busy until the main thread has seen the end";
  EXPECT_EQ(ledger.collectEnded(), Voices{1});
  EXPECT_EQ(ledger.collectEnded(), Voices{});
  EXPECT_EQ(ledger.busyCount(), 1);
  EXPECT_EQ(ledger.claim(), 1);
}

TEST(VoiceLedgerTest, AHaltIsNoEnd) {
  VoiceLedger ledger(1);
  const int v = ledger.claim();
  ledger.release(v);
  ledger.finished(v);  // what the mixer reports inside the halt
  EXPECT_EQ(ledger.collectEnded(), Voices{});
  EXPECT_EQ(ledger.busyCount(), 0);
}

TEST(VoiceLedgerTest, AStopAfterAnEndNotYetSeenWins) {
  VoiceLedger ledger(1);
  const int v = ledger.claim();
  ledger.finished(v);  // the audio thread got there first
  ledger.release(v);   // the game stops it before the next pump
  EXPECT_EQ(ledger.collectEnded(), Voices{});
}

TEST(VoiceLedgerTest, AnOldReportNeverEndsTheNextPlayOnTheVoice) {
  VoiceLedger ledger(1);
  const int v = ledger.claim();
  ledger.finished(v);
  ledger.release(v);
  ASSERT_EQ(ledger.claim(), v);
  EXPECT_EQ(ledger.collectEnded(), Voices{}) << "the first play's report is stale";
  ledger.finished(v);
  EXPECT_EQ(ledger.collectEnded(), Voices{v});
}

// The mixer's thread reports ends while the game stops plays: a stopped play is
// never told as ended, and every play that was not stopped is.
TEST(VoiceLedgerTest, EndsFromAnotherThreadRaceWithStops) {
  constexpr int kVoices = 8;
  constexpr int kRounds = 3000;
  VoiceLedger ledger(kVoices);
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kVoices; ++i) ASSERT_EQ(ledger.claim(), i);
    std::atomic<bool> go{false};
    std::thread audio([&] {
      while (!go.load()) {
      }
      for (int v = kVoices - 1; v >= 0; --v) ledger.finished(v);
    });
    go.store(true);
    std::set<int> stopped;
    for (int v = 0; v < kVoices; v += 2) {
      ledger.release(v);
      ledger.finished(v);  // the halt's own report
      stopped.insert(v);
    }
    audio.join();
    const Voices ended = ledger.collectEnded();
    for (int v : ended) ASSERT_EQ(stopped.count(v), 0u) << "round " << round << " voice " << v;
    ASSERT_EQ(ended.size(), static_cast<std::size_t>(kVoices) - stopped.size());
    ASSERT_EQ(ledger.busyCount(), 0);
  }
}

}  // namespace
