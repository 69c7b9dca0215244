/*
 * Tells plays that ended apart from plays that were halted by comparing tokens. `claim` writes a
 * fresh token to the main thread's list and to the shared slot, `finished` copies that slot, and
 * `collectEnded` frees a voice when the copy equals the token still held.
 */
#include "platform/desktop/audio/voice_ledger.h"

#include <algorithm>

namespace platform {

VoiceLedger::VoiceLedger(int voices)
    : count_(static_cast<std::size_t>(std::max(voices, 0))),
      shared_(std::make_unique<Voice[]>(count_)),
      tokens_(count_, 0) {}

int VoiceLedger::busyCount() const {
  return static_cast<int>(
      std::count_if(tokens_.begin(), tokens_.end(), [](std::uint64_t t) { return t != 0; }));
}

int VoiceLedger::claim() {
  for (std::size_t v = 0; v < tokens_.size(); ++v) {
    if (tokens_[v] != 0) continue;
    // Tokens count up from 1 and are not reused, so a finished value left by an earlier play on
    // this voice cannot match the new one.
    tokens_[v] = nextToken_++;
    // Published before the mixer starts the voice, so even a sound that ends
    // at once reports the right token.
    shared_[v].playing.store(tokens_[v]);
    return static_cast<int>(v);
  }
  return -1;
}

void VoiceLedger::release(int voice) {
  const auto v = static_cast<std::size_t>(voice);
  tokens_[v] = 0;
  shared_[v].playing.store(0);
}

void VoiceLedger::finished(int voice) noexcept {
  if (voice < 0 || static_cast<std::size_t>(voice) >= count_) return;
  Voice& v = shared_[static_cast<std::size_t>(voice)];
  v.finished.store(v.playing.load());
}

std::vector<int> VoiceLedger::collectEnded() {
  std::vector<int> ended;
  for (std::size_t v = 0; v < tokens_.size(); ++v) {
    if (tokens_[v] != 0 && shared_[v].finished.load() == tokens_[v]) {
      release(static_cast<int>(v));
      ended.push_back(static_cast<int>(v));
    }
  }
  return ended;
}

}  // namespace platform
