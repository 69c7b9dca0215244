#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Which mixer voice carries which play, and which plays ended by themselves.
//
// The mixer reports a finished voice on its audio thread, and also when the
// game halts a voice; only the first is an end. Every play gets a token; the
// audio thread only copies the voice's current token into its "finished" slot
// (two atomics, no lock), and a halt clears the token first, so the main
// thread sees an end exactly when the finished token is the one it handed out.
// A voice stays busy until the main thread has collected its end, so a new
// play never lands on a voice whose previous end is still in flight.
class VoiceLedger {
 public:
  explicit VoiceLedger(int voices);

  int voices() const { return static_cast<int>(count_); }
  int busyCount() const;
  bool busy(int voice) const { return tokens_[static_cast<std::size_t>(voice)] != 0; }

  // Main thread: takes a free voice for a new play, -1 when all are busy.
  int claim();
  // Main thread, before halting the voice: whatever it reports next is no end.
  void release(int voice);
  // The mixer's finished callback (audio thread, or inside a halt).
  void finished(int voice) noexcept;
  // Main thread: the voices that ended by themselves since the last call, in
  // voice order; they are free again.
  std::vector<int> collectEnded();

 private:
  struct Voice {
    std::atomic<std::uint64_t> playing{0};
    std::atomic<std::uint64_t> finished{0};
  };
  std::size_t count_;
  std::unique_ptr<Voice[]> shared_;    // read by the audio thread
  std::vector<std::uint64_t> tokens_;  // the main thread's own view; 0 = free
  std::uint64_t nextToken_ = 1;
};

}  // namespace platform
