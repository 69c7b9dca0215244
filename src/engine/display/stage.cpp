/*
 * Turns pointer, key and text input into events on the node tree and steps the tree's timelines
 * when a clock frame starts. Each pointer call finds its target and updates the hover before
 * sending its own event, so out and over come before move, down or up. Handlers may remove nodes,
 * so the stage remembers them weakly and holds the target while it sends.
 */
#include "engine/display/stage.h"

#include "engine/display/text_field.h"
#include "engine/time/clock.h"

namespace engine {

Stage::Stage(Clock& clock, double width, double height) : width_(width), height_(height) {
  setSize(width, height);
  frameStart_ = clock.onFrameStart([this] { advanceFrames(); });
}

Stage::~Stage() = default;

void Stage::setSize(double width, double height) {
  width_ = width;
  height_ = height;
  projection_.centre = {width / 2, height / 2};
  projection_.canvasWidth = width;
}

std::shared_ptr<Node> Stage::hold(Node* n) {
  // Gives null for a node that no shared pointer owns, where shared_from_this() would throw.
  return n ? n->weak_from_this().lock() : nullptr;
}

Node* Stage::targetAt(Point p) {
  Node* hit = pointerTargetAt(p);
  return hit ? hit : this;
}

void Stage::updateHover(Node* target, Point p) {
  auto previous = hovered_.lock();
  if (previous.get() == target) return;
  auto current = hold(target);
  // Stored before the events go out, so their handlers already see the new hovered().
  hovered_ = current;
  if (previous && previous->stage() == this)
    previous->dispatch(PointerEvent(events::kPointerOut, p, pointerDown_));
  if (current) current->dispatch(PointerEvent(events::kPointerOver, p, pointerDown_));
}

void Stage::pointerMove(Point p) {
  pointer_ = p;
  Node* target = targetAt(p);
  auto keep = hold(target);
  updateHover(target, p);
  target->dispatch(PointerEvent(events::kPointerMove, p, pointerDown_));
}

void Stage::pointerDown(Point p) {
  pointer_ = p;
  pointerDown_ = true;
  Node* target = targetAt(p);
  auto keep = hold(target);
  updateHover(target, p);
  pressed_ = keep;

  // The keyboard focus follows the pointer to an editable field, or leaves.
  std::shared_ptr<TextField> field;
  // Takes the nearest editable field from the target upwards; with none found, the focus is
  // cleared.
  for (Node* n = target; n && !field; n = n->parent()) {
    auto asField = std::dynamic_pointer_cast<TextField>(hold(n));
    if (asField && asField->editable) field = asField;
  }
  setFocus(field);
  if (field) field->placeCaretAt(field->globalToLocal(p));

  target->dispatch(PointerEvent(events::kPointerDown, p, true));
}

void Stage::pointerUp(Point p) {
  pointer_ = p;
  pointerDown_ = false;
  Node* target = targetAt(p);
  auto keep = hold(target);
  updateHover(target, p);
  auto pressed = pressed_.lock();
  pressed_.reset();
  target->dispatch(PointerEvent(events::kPointerUp, p, false));
  // A click needs press and release on the same node, still on this stage after the pointer-up
  // handlers ran.
  if (pressed && pressed.get() == target && target->stage() == this)
    target->dispatch(PointerEvent(events::kClick, p, false));
}

void Stage::keyDown(const std::string& key) {
  auto field = focus();
  if (field && field->stage() != this) field.reset();
  if (field) field->handleKey(key);
  Node* from = field ? static_cast<Node*>(field.get()) : this;
  from->dispatch(KeyEvent(key));
}

void Stage::textInput(const std::string& utf8) {
  auto field = focus();
  if (field && field->stage() == this && field->editable) field->insertText(utf8);
}

void Stage::setFocus(const std::shared_ptr<TextField>& field) {
  auto previous = focus_.lock();
  if (previous == field) return;
  // Set first, so a focus-out handler asking for focus() gets the new field.
  focus_ = field;
  if (previous) previous->dispatch(Event(events::kFocusOut));
  if (field) field->dispatch(Event(events::kFocusIn));
}

void Stage::advanceFrames() {
  // Snapshot first: a timeline may add or remove nodes as it moves.
  std::vector<std::weak_ptr<Node>> nodes;
  std::vector<Node*> pending{this};
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    if (n != this) nodes.push_back(n->weak_from_this());
    // Pushed in reverse so that the first child is popped first: parents come before children,
    // siblings in order.
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
      pending.push_back(it->get());
  }
  // Nodes destroyed or taken off the stage by an earlier step are skipped; added ones wait for the
  // next call.
  for (auto& weak : nodes)
    if (auto n = weak.lock(); n && n->root() == this) n->advanceFrame();
}

}  // namespace engine
