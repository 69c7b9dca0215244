#pragma once

#include <memory>

#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"

namespace game::match3 {

// A tile's picture: the cell's background of its look with the fruit of its
// kind over it, both at (0, 0) within the 60 by 60 cell.
class GameSliceDominoCreator : public engine::Node {
 public:
  GameSliceDominoCreator(unsigned kind, bool selected);
  virtual void toDelete();

 private:
  std::shared_ptr<engine::Bitmap> background_;
  std::shared_ptr<engine::Bitmap> fruit_;
};

}  // namespace game::match3
