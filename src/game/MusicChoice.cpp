#include "game/MusicChoice.h"

#include "engine/core/context.h"
#include "engine/store/local_store.h"
#include "engine/store/memory_backend.h"
#include "game/PomvaleModel.h"
#include "game/SavedValues.h"

namespace game {

MusicChoice::MusicChoice() {
  auto& context = engine::Context::current();
  if (engine::StoreRegistry* stores = context.stores()) {
    store_ = &stores->open(STORE_NAME);
  } else {
    ownStore_ = std::make_unique<engine::LocalStore>(
        STORE_NAME,
        engine::memoryBackendFactory(std::make_shared<engine::MemoryStorage>())(STORE_NAME));
    store_ = ownStore_.get();
  }
  auto& model = PomvaleModel::getInstance();
  // A run started with a volume of its own plays at that volume when on.
  if (model.soundVol > 0) onVolume_ = model.soundVol;
  // The store holds the one choice, a truth; anything else is damage.
  keepOnlyKnownKeys(*store_, {MUSIC_ON_KEY});
  dropDamagedKey(*store_, MUSIC_ON_KEY,
                 [](const engine::Value* saved) { return saved->is_boolean(); });
  const engine::Value* saved = store_->get(MUSIC_ON_KEY);
  if (saved && saved->is_boolean() && saved->get<bool>()) model.soundVol = onVolume_;
  inspection_ = context.inspector().add("music", [this] {
    return nlohmann::json{{"on", on()}, {"volume", PomvaleModel::getInstance().soundVol}};
  });
}

MusicChoice::~MusicChoice() = default;

bool MusicChoice::on() const {
  return PomvaleModel::getInstance().soundVol > 0;
}

void MusicChoice::setOn(bool on) {
  PomvaleModel::getInstance().soundVol = on ? onVolume_ : 0;
  store_->set(MUSIC_ON_KEY, on);
  store_->flush();
}

}  // namespace game
