#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/sound_service.h"
#include "engine/core/subscription.h"

namespace game {

class PomvaleSound;

// One sound effect, played once from its beginning and forgotten when it ends:
// at its natural end it asks its manager to drop it from its slot.
class SimpleSound {
 public:
  SimpleSound(PomvaleSound& manager, std::size_t num, std::string id);
  SimpleSound(const SimpleSound&) = delete;
  SimpleSound& operator=(const SimpleSound&) = delete;

  void toPlay(bool play);
  // Volume 1 with effects on, 0 with them off.
  void toChangeSost();
  void toDelete();

  std::size_t num() const { return num_; }
  const std::string& id() const { return id_; }
  // The asset symbol of the effect; empty for an identifier without one.
  const std::string& symbol() const { return symbol_; }
  bool hasChannel() const { return channel_ != nullptr; }

 private:
  PomvaleSound& manager_;
  std::size_t num_;
  std::string id_;
  std::string symbol_;
  std::shared_ptr<engine::SoundChannel> channel_;
  engine::Subscription endListener_;
  double volume_ = 1;
};

}  // namespace game
