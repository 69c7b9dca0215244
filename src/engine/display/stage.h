#pragma once

#include <memory>
#include <string>

#include "engine/display/node.h"

namespace engine {

class TextField;
class Clock;

// The root of the display tree. It routes the platform's pointer, key and text
// input to nodes, keeps the keyboard focus, and advances every node once per
// frame tick. Listeners on the stage hear every bubbling event, so they serve
// as canvas-wide listeners (a pointer up anywhere, every move).
class Stage : public Node {
 public:
  Stage(Clock& clock, double width, double height);
  ~Stage() override;

  double stageWidth() const { return width_; }
  double stageHeight() const { return height_; }
  void setSize(double width, double height);
  const Projection& projection() const { return projection_; }
  void setProjection(const Projection& p) { projection_ = p; }

  // Pointer input in stage coordinates.
  void pointerMove(Point p);
  void pointerDown(Point p);
  void pointerUp(Point p);
  Point pointerPosition() const { return pointer_; }
  bool pointerIsDown() const { return pointerDown_; }
  // What the pointer is over since its last move, press or release (the
  // stage itself over nothing else); none before any.
  std::shared_ptr<Node> hovered() const { return hovered_.lock(); }

  // A key pressed (KeyboardEvent.key names). Goes to the focused text field
  // first, then as a key-down event from the focused node (or the stage).
  void keyDown(const std::string& key);
  // Text typed or pasted (UTF-8), for the focused editable field.
  void textInput(const std::string& utf8);

  void setFocus(const std::shared_ptr<TextField>& field);
  std::shared_ptr<TextField> focus() const { return focus_.lock(); }

  // Advances clip timelines of every node on the stage by one frame.
  void advanceFrames();

 private:
  Node* targetAt(Point p);
  void updateHover(Node* target, Point p);
  std::shared_ptr<Node> hold(Node* n);

  double width_, height_;
  Projection projection_;
  Point pointer_;
  bool pointerDown_ = false;
  std::weak_ptr<Node> hovered_;
  std::weak_ptr<Node> pressed_;
  std::weak_ptr<TextField> focus_;
  Subscription frameStart_;
};

}  // namespace engine
