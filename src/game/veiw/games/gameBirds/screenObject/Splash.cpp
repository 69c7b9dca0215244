/*
 * Fades the title picture up from black, then waits for a timer or a click, whichever comes first,
 * and swaps the picture for falling tiles cut from the same pixels. Control runs from the
 * constructor's fade to `colReady` and then to `breakUp`.
 */
#include "game/veiw/games/gameBirds/screenObject/Splash.h"

#include "game/GameAssets.h"

namespace game {

Splash::Splash() : picture_(createBitmapData("splashBitm")) {
  name = "splash";
  bitmap_ = std::make_shared<engine::Bitmap>(picture_, true);
  bitmap_->name = "splashBitm";
  addChild(bitmap_);
  colour_ = std::make_unique<KavColorTransform>(bitmap_);
  colour_->cAllBlack();
  colour_->cSetDynamic({0, 0, 0, 9, 8, 5}, [this] { colReady(); });
}

Splash::~Splash() {
  toDelete();
}

void Splash::toDelete() {
  if (colour_) colour_->to_delete();
  waiting_.clear();
  wait_.reset();
  if (thrash_) thrash_->to_delete();
}

void Splash::colReady() {
  wait_ = std::make_unique<engine::Timer>(WAIT_MS, 1);
  waiting_ += wait_->onComplete([this] { breakUp(); });
  waiting_ += onPointer(engine::events::kClick, [this](engine::PointerEvent&) { breakUp(); });
  wait_->start();
}

void Splash::breakUp() {
  if (thrash_) return;
  wait_->stop();
  waiting_.clear();
  // `shared_from_this` needs the splash to be held by a shared_ptr already, so this cannot be done
  // from the constructor.
  thrash_ = WebCamPhotoToThrash::create(std::static_pointer_cast<Splash>(shared_from_this()),
                                        picture_, AREA_WIDTH, AREA_HEIGHT, TILE_SIZE, TILE_SIZE);
  thrash_->name = "thrash";
  addChild(thrash_);
  removeChild(bitmap_.get());
}

}  // namespace game
