#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Node;

// One number a tween drives: a double written in place (the cheap way, for the
// thousands of sprites moving at once) or a pair of functions, for values that
// need work when they change. The name lets a newer tween of the same value take
// it over, and lets it be stopped by name.
class TweenValue {
 public:
  explicit TweenValue(double* value, std::string name = {});
  TweenValue(std::function<double()> get, std::function<void(double)> set, std::string name = {});

  double get() const { return direct_ ? *direct_ : get_(); }
  void set(double v) const {
    if (direct_) {
      *direct_ = v;
    } else {
      set_(v);
    }
  }

  double* direct() const { return direct_; }
  const std::string& name() const { return name_; }
  // Whether both drive the same number (by name, or by address when in place).
  bool sameAs(const TweenValue& other) const;

 private:
  double* direct_ = nullptr;
  std::function<double()> get_;
  std::function<void(double)> set_;
  std::string name_;
};

// The field of a node's transform or appearance called `name` ("x", "y", "z",
// "scaleX", "scaleY", "rotation", "rotationX", "rotationY", "alpha"); null when
// there is none.
double* nodeProperty(Node& node, std::string_view name);
// The same as a tween value; throws std::invalid_argument for an unknown name.
TweenValue nodeValue(Node& node, std::string_view name);

}  // namespace engine
