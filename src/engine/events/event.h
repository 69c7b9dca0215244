#pragma once

#include <string>
#include <utility>

#include "engine/core/geometry.h"

namespace engine {

class Node;

// Built-in event types. Custom events use any other string.
namespace events {
inline constexpr const char* kPointerOver = "pointerOver";
inline constexpr const char* kPointerOut = "pointerOut";
inline constexpr const char* kPointerDown = "pointerDown";
inline constexpr const char* kPointerUp = "pointerUp";
inline constexpr const char* kClick = "click";
inline constexpr const char* kPointerMove = "pointerMove";
inline constexpr const char* kKeyDown = "keyDown";
inline constexpr const char* kFocusIn = "focusIn";
inline constexpr const char* kFocusOut = "focusOut";
inline constexpr const char* kChange = "change";
inline constexpr const char* kAdded = "added";
inline constexpr const char* kRemoved = "removed";
}  // namespace events

// An event dispatched on a node. It bubbles from its target up to the root
// unless created not to, or stopped by a listener.
class Event {
 public:
  explicit Event(std::string type, bool bubbles = true)
      : type_(std::move(type)), bubbles_(bubbles) {}
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  Node* target() const { return target_; }
  // The node whose listener is running now.
  Node* currentTarget() const { return currentTarget_; }
  void stopPropagation() { stopped_ = true; }
  bool propagationStopped() const { return stopped_; }

 private:
  friend class Node;
  std::string type_;
  bool bubbles_;
  bool stopped_ = false;
  Node* target_ = nullptr;
  Node* currentTarget_ = nullptr;
};

class PointerEvent : public Event {
 public:
  PointerEvent(std::string type, Point stagePoint, bool buttonDown, bool bubbles = true)
      : Event(std::move(type), bubbles), stagePoint_(stagePoint), buttonDown_(buttonDown) {}
  // Position on the stage (root coordinates).
  Point stagePoint() const { return stagePoint_; }
  // Position in the coordinates of the node whose listener runs now.
  Point local() const;
  double localX() const { return local().x; }
  double localY() const { return local().y; }
  bool buttonDown() const { return buttonDown_; }

 private:
  Point stagePoint_;
  bool buttonDown_;
};

// Key names follow the web's KeyboardEvent.key values: "Enter", "Backspace",
// "ArrowLeft", "a", "é"...
class KeyEvent : public Event {
 public:
  KeyEvent(std::string key, bool bubbles = true)
      : Event(events::kKeyDown, bubbles), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

}  // namespace engine
