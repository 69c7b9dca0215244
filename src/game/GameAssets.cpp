/*
 * Serves each request for art from the asset library of whichever context is running at that
 * moment, and falls back to an empty clip or a one-pixel buffer.
 */
#include "game/GameAssets.h"

#include "engine/assets/asset_library.h"
#include "engine/core/context.h"

namespace game {

std::shared_ptr<engine::Clip> createClip(std::string_view symbol) {
  if (auto* assets = engine::Context::current().assets()) {
    return assets->createClip(symbol);
  }
  return std::make_shared<engine::Clip>();
}

std::shared_ptr<engine::PixelBuffer> createBitmapData(std::string_view symbol) {
  if (auto* assets = engine::Context::current().assets()) return assets->createBitmapData(symbol);
  return std::make_shared<engine::PixelBuffer>(1, 1);
}

}  // namespace game
