/*
 * Implements the display tree: child lists, masks, coordinates, hit tests and event dispatch.
 * Parents own children through shared pointers, while parent_ is a plain back pointer that every
 * change of the lists must keep in step. Drawing space is reached by multiplying matrices from the
 * root down; hit tests carry that product along and invert it to test a point in local
 * coordinates. Events travel the other way, from the target up through its parents.
 */
#include "engine/display/node.h"

#include <algorithm>
#include <cmath>

#include "engine/display/stage.h"

namespace engine {

double Projection::focalLength() const {
  // Half the width over the tangent of half the angle, hence 360 rather than 180: a width of 1000
  // at 90 degrees gives 500.
  return (canvasWidth / 2.0) / std::tan(fieldOfViewDegrees * M_PI / 360.0);
}

Node::~Node() {
  // A child held elsewhere outlives this node and must not keep a dangling parent pointer.
  for (auto& child : children_) child->parent_ = nullptr;
  if (mask_) --mask_->maskedCount_;
}

NodePtr Node::childAt(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

int Node::childIndex(const Node* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

Node& Node::addChild(NodePtr child) {
  return addChildAt(std::move(child), children_.size());
}

Node& Node::addChildAt(NodePtr child, std::size_t index) {
  // Adding an ancestor, or the node itself, would close a loop that root() and contains() could
  // never leave. Such a call changes nothing.
  if (!child || child.get() == this || child->contains(this)) return child ? *child : *this;
  if (child->parent_) {
    Node* oldParent = child->parent_;
    const int oldIndex = oldParent->childIndex(child.get());
    oldParent->children_.erase(oldParent->children_.begin() + oldIndex);
    // The index refers to the list before removal. With A, B, C, moving A to index 2 inserts at 1
    // and gives B, A, C.
    if (oldParent == this && static_cast<int>(index) > oldIndex) --index;
    child->parent_ = nullptr;
  }
  adopt(child, std::min(index, children_.size()));
  return *child;
}

void Node::adopt(const NodePtr& child, std::size_t index) {
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  // Linked before onAdded, so the hook already sees its parent and stage.
  child->parent_ = this;
  child->onAdded();
}

NodePtr Node::removeChild(const Node* child) {
  const int index = childIndex(child);
  return index < 0 ? nullptr : removeChildAt(static_cast<std::size_t>(index));
}

NodePtr Node::removeChildAt(std::size_t index) {
  if (index >= children_.size()) return nullptr;
  // This copy keeps the child alive once the list lets go of it.
  NodePtr child = children_[index];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  child->parent_ = nullptr;
  return child;
}

void Node::removeChildren() {
  while (!children_.empty()) removeChildAt(children_.size() - 1);
}

void Node::removeFromParent() {
  // The parent may hold the last reference, so this node can be destroyed before the call returns.
  if (parent_) parent_->removeChild(this);
}

void Node::setChildIndex(const Node* child, std::size_t index) {
  const int from = childIndex(child);
  if (from < 0) return;
  NodePtr keep = children_[static_cast<std::size_t>(from)];
  children_.erase(children_.begin() + from);
  // Here the index is the final position: with A, B, C, moving A to 2 gives B, C, A, unlike
  // addChildAt. onAdded is not called.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
}

bool Node::contains(const Node* node) const {
  // Climbs from the given node, so a node contains itself and null is contained nowhere.
  for (; node; node = node->parent_)
    if (node == this) return true;
  return false;
}

NodePtr Node::childByName(std::string_view wanted) const {
  for (const auto& child : children_)
    if (child->name == wanted) return child;
  return nullptr;
}

NodePtr Node::find(std::string_view path) const {
  const Node* at = this;
  NodePtr found;
  // Each step looks only at direct children: "a.b" finds a here, then b inside a. An empty path
  // finds nothing.
  while (!path.empty()) {
    const auto dot = path.find('.');
    found = at->childByName(path.substr(0, dot));
    if (!found) return nullptr;
    at = found.get();
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return found;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

Stage* Node::stage() {
  return dynamic_cast<Stage*>(root());
}

void Node::setMask(NodePtr mask) {
  if (mask.get() == this) return;
  // The count on the mask tracks how many nodes use it, so the old mask is released before the new
  // one is counted.
  if (mask_) --mask_->maskedCount_;
  mask_ = std::move(mask);
  if (mask_) ++mask_->maskedCount_;
}

// --- coordinates ---

Matrix Node::localMatrix() const {
  if (!isThreeD()) {
    const double r = rotation * M_PI / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    // Scale first, then rotation, then position: with scaleX 2, rotation 90 and position (10, 0),
    // the point (1, 0) lands on (10, 2).
    return Matrix{{c * scaleX, -s * scaleY, x, s * scaleX, c * scaleY, y, 0, 0, 1}};
  }
  // A turned node: the plane z = 0 of the node, rotated about x, then y, then
  // z, put at (x, y, z) and seen from the stage's eye. Perspective needs the
  // parent's frame, so it is applied in concatenatedMatrix; here the node's
  // local plane maps to its parent's plane ignoring depth.
  return Matrix::translation(x, y) * Matrix::rotationDegrees(rotation) *
         Matrix::scaling(scaleX * std::cos(rotationY * M_PI / 180.0),
                         scaleY * std::cos(rotationX * M_PI / 180.0));
}

namespace {

// Rows of the 3D transform of a turned node: local (u, v) to parent (X, Y, Z).
struct Affine3 {
  double r[3][3];  // columns: u, v, 1
};

Affine3 turnedPlane(const Node& n) {
  const double ax = n.rotationX * M_PI / 180.0, ay = n.rotationY * M_PI / 180.0,
               az = n.rotation * M_PI / 180.0;
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay),
               cz = std::cos(az), sz = std::sin(az);
  // R = Rz * Ry * Rx applied to (u*scaleX, v*scaleY, 0).
  const double rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
  const double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
  const double rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
  double ryx[3][3], r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      ryx[i][j] = 0;
      for (int k = 0; k < 3; ++k) ryx[i][j] += ry[i][k] * rx[k][j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = 0;
      for (int k = 0; k < 3; ++k) r[i][j] += rz[i][k] * ryx[k][j];
    }
  // The flat plane has z = 0, so the rotation's third column never contributes and its place can
  // hold the position.
  const double t[3] = {n.x, n.y, n.z};
  Affine3 a;
  for (int i = 0; i < 3; ++i) {
    a.r[i][0] = r[i][0] * n.scaleX;
    a.r[i][1] = r[i][1] * n.scaleY;
    a.r[i][2] = t[i];
  }
  return a;
}

Projection projectionFor(const Node& n) {
  // The cast is needed because stage() is not const; nothing is modified. A node off the stage
  // gets the default projection, so its matrix may change once it is added.
  if (auto* s = const_cast<Node&>(n).stage()) return s->projection();
  return Projection{};
}

}  // namespace

Matrix Node::concatenatedMatrix() const {
  // Climbs to the root on every call. Tree walks use the overload below and hand the parent's
  // matrix down instead.
  return concatenatedMatrix(parent_ ? parent_->concatenatedMatrix() : Matrix{});
}

Matrix Node::concatenatedMatrix(const Matrix& parentToGlobal) const {
  if (!isThreeD()) return parentToGlobal * localMatrix();

  // Parent plane to global is affine (p), with depth scaled by the parent's
  // uniform scale. Global point g at depth Z is seen at
  // c + (g - c) * f / (f + Z), a homography of the node's plane.
  const Affine3 a = turnedPlane(*this);
  const auto& p = parentToGlobal.m;
  // The root of the determinant is the mean scale: a parent scaled by 2 and 2 has determinant 4
  // and doubles depth.
  const double depthScale = std::sqrt(std::abs(p[0] * p[4] - p[1] * p[3]));
  const Projection proj = projectionFor(*this);
  const double f = proj.focalLength();
  Matrix h;
  for (int j = 0; j < 3; ++j) {
    const double X = a.r[0][j], Y = a.r[1][j], Z = a.r[2][j] * depthScale / f;
    const double gx = p[0] * X + p[1] * Y + (j == 2 ? p[2] : 0);
    const double gy = p[3] * X + p[4] * Y + (j == 2 ? p[5] : 0);
    // With k = Z / f, the view c + (g - c) / (1 + k) equals (g + c * k) / (1 + k), so the centre
    // is added here and 1 + k becomes w. For f = 500, centre 400, g = 600 and depth 500, k is 1
    // and the result is 1000 / 2 = 500.
    h.m[0 + j] = gx + proj.centre.x * Z;
    h.m[3 + j] = gy + proj.centre.y * Z;
    h.m[6 + j] = (j == 2 ? 1.0 : 0.0) + Z;
  }
  return h;
}

Point Node::globalToLocal(Point p) const {
  const auto inv = concatenatedMatrix().inverted();
  // A node scaled to zero has no inverse and reports (0, 0), which callers cannot tell from a real
  // origin.
  return inv ? inv->apply(p) : Point{};
}

Matrix Node::matrixTo(const Node* space) const {
  const Matrix toGlobal = concatenatedMatrix();
  if (!space) return toGlobal;
  const auto fromGlobal = space->concatenatedMatrix().inverted();
  // Goes by way of global space; if the target space cannot be inverted, the result is the
  // identity.
  return fromGlobal ? *fromGlobal * toGlobal : Matrix{};
}

// --- bounds and hits ---

Rect Node::bounds(const Node* space) const {
  // Children of turned nodes need their true projected matrix, so walk with
  // concatenated matrices relative to `space`.
  const Matrix toSpace = matrixTo(space);
  Rect r = toSpace.applyToRect(ownBounds());
  for (const auto& child : children_) {
    // Hidden children and masks add nothing, but this node's own visibility and mask are not
    // considered.
    if (!child->visible || child->isMask()) continue;
    r = r.united(child->bounds(space));
  }
  return r;
}

bool Node::hitTestObject(const Node& other) const {
  // Compares upright global boxes, so two rotated shapes can hit without their drawings touching.
  return bounds(nullptr).intersects(other.bounds(nullptr));
}

bool Node::hitsDrawing(Point global, const Matrix& toGlobal) const {
  if (!visible || isMask()) return false;
  // The mask is asked through hitTestPoint, which skips the isMask() test above; otherwise a mask
  // would never let a point through.
  if (mask_ && !mask_->hitTestPoint(global, true)) return false;
  const auto inv = toGlobal.inverted();
  if (inv && hitsOwnContent(inv->apply(global))) return true;
  for (const auto& child : children_)
    if (child->hitsDrawing(global, child->concatenatedMatrix(toGlobal))) return true;
  return false;
}

bool Node::hitTestPoint(Point global, bool shapeFlag) const {
  if (!shapeFlag) return bounds(nullptr).contains(global);
  // The node's own visibility does not matter here, only its drawing's.
  const Matrix toGlobal = concatenatedMatrix();
  const auto inv = toGlobal.inverted();
  if (inv && hitsOwnContent(inv->apply(global))) return true;
  for (const auto& child : children_)
    if (child->hitsDrawing(global, child->concatenatedMatrix(toGlobal))) return true;
  return false;
}

Node* Node::pointerTargetAt(Point global) {
  // Starting from the parent's matrix lets the search begin at any node, but ancestors' visibility
  // and masks are not checked.
  return findTarget(global, parent_ ? parent_->concatenatedMatrix() : Matrix{});
}

Node* Node::findTarget(Point global, const Matrix& parentToGlobal) {
  if (!visible || isMask()) return nullptr;
  if (!mouseEnabled && !mouseChildren) return nullptr;
  if (mask_ && !mask_->hitTestPoint(global, true)) return nullptr;
  const Matrix toGlobal = concatenatedMatrix(parentToGlobal);
  // A node that keeps the pointer from its children takes it for their drawing.
  if (!mouseChildren) return hitsDrawing(global, toGlobal) ? this : nullptr;
  // Later children lie on top, so the search runs backwards, and children come before the node's
  // own content.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (Node* hit = (*it)->findTarget(global, toGlobal)) return hit;
  // Tested only after the children: a node with mouseEnabled off still lets them be hit.
  if (!mouseEnabled) return nullptr;
  const auto inv = toGlobal.inverted();
  if (!inv) return nullptr;
  // The box first: most nodes are far from the pointer.
  const Point local = inv->apply(global);
  return ownBounds().contains(local) && hitsOwnContent(local) ? this : nullptr;
}

// --- events ---

Subscription Node::on(const std::string& type, std::function<void(Event&)> handler) {
  auto it = listeners_.find(type);
  // A Signal cannot be copied or moved, so it is built in place in the map.
  if (it == listeners_.end()) it = listeners_.try_emplace(type).first;
  return it->second.connect(std::move(handler));
}

void Node::cleanup() {
  // Own registrations go first, then listeners, children and the mask. The nodes stay in the tree.
  owned_.clear();
  for (auto& [type, signal] : listeners_) signal.disconnectAll();
  // A copy: a cancelled registration may remove children.
  const auto children = children_;
  for (const auto& child : children) child->cleanup();
  if (mask_) mask_->cleanup();
}

bool Node::hasListener(const std::string& type) const {
  const auto it = listeners_.find(type);
  // The entry outlives its last listener, so finding the type is not enough.
  return it != listeners_.end() && !it->second.empty();
}

void Node::dispatch(Event& event) {
  event.target_ = this;
  // Hold the path alive: a listener may remove nodes from the tree.
  std::vector<Node*> path;
  std::vector<NodePtr> keepAlive;
  // The route is fixed before the first listener runs, so moving nodes meanwhile does not change
  // who is visited. An event that does not bubble visits the target alone.
  for (Node* n = this; n; n = n->parent_) {
    path.push_back(n);
    // A node not owned by a shared pointer yields null here and is visited without being held.
    if (auto held = n->weak_from_this().lock()) keepAlive.push_back(std::move(held));
    if (!event.bubbles()) break;
  }
  for (Node* n : path) {
    const auto it = n->listeners_.find(event.type());
    if (it != n->listeners_.end()) {
      event.currentTarget_ = n;
      it->second.emit(event);
    }
    // Checked between nodes, so the remaining listeners of the current node still run.
    if (event.propagationStopped()) break;
  }
  event.currentTarget_ = nullptr;
}

Point PointerEvent::local() const {
  // Outside a dispatch there is no current target, so the target's space is used, and without
  // either the raw stage point.
  const Node* n = currentTarget() ? currentTarget() : target();
  return n ? n->globalToLocal(stagePoint_) : stagePoint_;
}

}  // namespace engine
