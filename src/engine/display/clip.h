#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/node.h"

namespace engine {

// Where a timeline puts a child on a frame.
struct Placement {
  // The same key on consecutive frames means the same child instance, so a
  // named child keeps whatever code did to it while the clip moves on.
  std::string key;
  std::string name;
  std::function<NodePtr()> create;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  bool sameTransform(const Placement& o) const {
    return x == o.x && y == o.y && scaleX == o.scaleX && scaleY == o.scaleY &&
           rotation == o.rotation && alpha == o.alpha && visible == o.visible;
  }
};

struct TimelineFrame {
  std::string label;  // empty when the frame has none
  std::vector<Placement> placements;
};

// The frames of a clip symbol, shared by all its instances.
struct Timeline {
  std::vector<TimelineFrame> frames;
  // A clip of several frames plays from creation unless this is false.
  bool autoPlay = true;
};

// A node with a timeline of frames counted from 1. While playing it moves on
// one frame per frame tick and loops from the last frame to the first.
class Clip : public Node {
 public:
  explicit Clip(std::shared_ptr<const Timeline> timeline = nullptr);

  int currentFrame() const { return frame_; }
  int totalFrames() const;
  // The label of the current frame, or of the nearest labelled frame before it.
  std::string currentLabel() const;
  // The label on exactly the current frame ("" when none).
  std::string currentFrameLabel() const;
  // Frame number of a label, 0 when the clip has no such label.
  int frameOf(std::string_view label) const;
  bool playing() const { return playing_; }

  void play() { playing_ = totalFrames() > 1; }
  void stop() { playing_ = false; }
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  void nextFrame();  // stops, as a manual step does
  void prevFrame();

  // Runs when the playhead arrives on a frame (by play or by goto).
  void setFrameAction(int frame, std::function<void()> action);

  void advanceFrame() override;

 private:
  void showFrame(int frame);

  std::shared_ptr<const Timeline> timeline_;
  int frame_ = 0;
  bool playing_ = false;
  // Children the timeline placed, by placement key.
  std::map<std::string, NodePtr, std::less<>> placed_;
  std::map<int, std::function<void()>> actions_;
};

}  // namespace engine
