/*
 * Builds the numbers that tweens drive, checking at construction that each can be read and
 * written, so get() and set() need no checks. Node fields are looked up by name and wrapped in
 * place.
 */
#include "engine/tween/tween_value.h"

#include <stdexcept>

#include "engine/display/node.h"

namespace engine {

TweenValue::TweenValue(double* value, std::string name) : direct_(value), name_(std::move(name)) {
  if (!direct_) throw std::invalid_argument("a tween value needs a double to drive");
}

TweenValue::TweenValue(std::function<double()> get, std::function<void(double)> set,
                       std::string name)
    : get_(std::move(get)), set_(std::move(set)), name_(std::move(name)) {
  if (!get_ || !set_) throw std::invalid_argument("a tween value needs both a getter and a setter");
}

bool TweenValue::sameAs(const TweenValue& other) const {
  // A shared name is enough, whatever the addresses: "x" of one node matches "x" of another, so
  // callers compare only values of one target.
  if (!name_.empty() && name_ == other.name_) return true;
  // Unnamed getter and setter pairs have a null direct_ and so match nothing.
  return direct_ && direct_ == other.direct_;
}

double* nodeProperty(Node& node, std::string_view name) {
  if (name == "x") return &node.x;
  if (name == "y") return &node.y;
  if (name == "z") return &node.z;
  if (name == "scaleX") return &node.scaleX;
  if (name == "scaleY") return &node.scaleY;
  if (name == "rotation") return &node.rotation;
  if (name == "rotationX") return &node.rotationX;
  if (name == "rotationY") return &node.rotationY;
  if (name == "alpha") return &node.alpha;
  return nullptr;
}

TweenValue nodeValue(Node& node, std::string_view name) {
  // The pointer leads into the node and does not keep it alive.
  double* field = nodeProperty(node, name);
  if (!field)
    throw std::invalid_argument("a node has no property \"" + std::string(name) + "\" to tween");
  return TweenValue(field, std::string(name));
}

}  // namespace engine
