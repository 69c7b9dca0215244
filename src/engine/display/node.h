#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/subscription.h"
#include "engine/display/color_transform.h"
#include "engine/display/filters.h"
#include "engine/events/event.h"

namespace engine {

class Stage;
using NodePtr = std::shared_ptr<Node>;

// The perspective under which nodes turned about x or y are seen.
struct Projection {
  Point centre{800, 450.5};
  double fieldOfViewDegrees = 55;
  double canvasWidth = 1600;
  double focalLength() const;
};

// A node of the display tree: a transform, an appearance and children.
// A parent owns its children (shared pointers); a child knows its parent only
// by a plain back pointer, cleared when it is removed.
//
// The transform and appearance are plain fields: code sets them, the renderer
// reads them every frame, tweens animate them.
class Node : public std::enable_shared_from_this<Node> {
 public:
  Node() = default;
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  std::string name;
  double x = 0, y = 0, z = 0;
  double scaleX = 1, scaleY = 1;
  double rotation = 0;                  // degrees, about z, clockwise on screen
  double rotationX = 0, rotationY = 0;  // degrees, seen under the stage's perspective
  double alpha = 1;
  bool visible = true;
  ColorTransform colorTransform;
  FilterList filters;
  // While its alpha is below 1, the node and its children are drawn into one
  // picture first and that picture faded, as one layer: overlapping children
  // do not show through each other. For whole screens that fade; it costs an
  // offscreen picture only while the node is see-through.
  bool fadeAsOne = false;
  // Whether this node, and its children, take the pointer.
  bool mouseEnabled = true;
  bool mouseChildren = true;
  // Shows a hand cursor on the desktop.
  bool buttonMode = false;

  // --- tree ---
  Node* parent() const { return parent_; }
  const std::vector<NodePtr>& children() const { return children_; }
  std::size_t numChildren() const { return children_.size(); }
  NodePtr childAt(std::size_t index) const;
  int childIndex(const Node* child) const;  // -1 when not a child

  // Adding a node that has a parent moves it. Returns the child.
  Node& addChild(NodePtr child);
  Node& addChildAt(NodePtr child, std::size_t index);
  NodePtr removeChild(const Node* child);  // null when not a child
  NodePtr removeChildAt(std::size_t index);
  void removeChildren();
  void removeFromParent();
  void setChildIndex(const Node* child, std::size_t index);
  // True for this node itself and every descendant.
  bool contains(const Node* node) const;

  NodePtr childByName(std::string_view name) const;
  // A dotted path of child names, such as "head.leftEye"; null when missing.
  NodePtr find(std::string_view path) const;
  template <typename T>
  std::shared_ptr<T> findAs(std::string_view path) const {
    return std::dynamic_pointer_cast<T>(find(path));
  }
  Node* root();
  // The stage this node is on, or null.
  Stage* stage();

  // --- mask ---
  // The mask clips this node and its children to the mask's filled area
  // (and to where the pointer may hit them). A mask node is never drawn itself.
  void setMask(NodePtr mask);
  const NodePtr& mask() const { return mask_; }
  bool isMask() const { return maskedCount_ > 0; }

  // --- coordinates ---
  Matrix localMatrix() const;
  // Local coordinates to the root's.
  Matrix concatenatedMatrix() const;
  // The same, given the parent's concatenated matrix (saves walking up).
  Matrix concatenatedMatrix(const Matrix& parentToGlobal) const;
  Point localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
  Point globalToLocal(Point p) const;
  // From this node's coordinates to `space`'s (null: the root's).
  Matrix matrixTo(const Node* space) const;
  bool isThreeD() const { return rotationX != 0 || rotationY != 0 || z != 0; }

  // --- bounds and hits ---
  // The box of this node's own drawing (no children), in its coordinates.
  virtual Rect ownBounds() const { return {}; }
  // Whether the node's own drawing covers a local point. A fully transparent
  // fill still covers it.
  virtual bool hitsOwnContent(Point /*local*/) const { return false; }
  // Box of the node and its visible descendants in `space` (null: the root's).
  Rect bounds(const Node* space) const;
  // The two nodes' boxes in root coordinates intersect.
  bool hitTestObject(const Node& other) const;
  // Whether a root point falls on the node (its box, or with `shapeFlag` its
  // actual drawing and that of its children).
  bool hitTestPoint(Point global, bool shapeFlag = false) const;
  // The deepest node that takes the pointer at a root point, honouring
  // visibility, masks and pointer flags; null when none.
  Node* pointerTargetAt(Point global);

  // --- events ---
  [[nodiscard]] Subscription on(const std::string& type, std::function<void(Event&)> handler);
  template <typename E>
  [[nodiscard]] Subscription on(const std::string& type, std::function<void(E&)> handler) {
    return on(type, [h = std::move(handler)](Event& e) { h(static_cast<E&>(e)); });
  }
  [[nodiscard]] Subscription onPointer(const std::string& type,
                                       std::function<void(PointerEvent&)> handler) {
    return on<PointerEvent>(type, std::move(handler));
  }
  bool hasListener(const std::string& type) const;
  // Keeps a registration (a frame handler, a timer's tick, a stage listener)
  // for as long as the node is not cleaned up.
  void own(Subscription subscription) { owned_ += std::move(subscription); }
  // The node and everything below it stop reacting: their listeners and owned
  // registrations go. Tweens are stopped by engine::teardown, which calls this.
  void cleanup();
  // Sends the event to this node's listeners, then up the parents if it bubbles.
  void dispatch(Event& event);
  void dispatch(Event&& event) { dispatch(event); }

  // --- animation ---
  // Called once per frame tick for every node on the stage (clips advance
  // their timelines here).
  virtual void advanceFrame() {}

  // Bumped whenever the node's own drawing changes, so cached rasters refresh.
  std::uint64_t contentVersion() const { return contentVersion_; }

 protected:
  void markContentChanged() { ++contentVersion_; }
  virtual void onAdded() {}

 private:
  void adopt(const NodePtr& child, std::size_t index);
  bool hitsDrawing(Point global, const Matrix& toGlobal) const;
  Node* findTarget(Point global, const Matrix& parentToGlobal);

  Node* parent_ = nullptr;
  std::vector<NodePtr> children_;
  NodePtr mask_;
  int maskedCount_ = 0;
  std::uint64_t contentVersion_ = 0;
  std::map<std::string, Signal<Event&>, std::less<>> listeners_;
  SubscriptionBag owned_;
};

}  // namespace engine
