/*
 * Plays a timeline by rebuilding the clip's child list on each change of frame. Play, goto and
 * step calls settle playing_ and then go through showFrame, which matches the frame's placements
 * to existing children by key, reorders the list and runs the frame's action last. A clip without
 * a timeline counts as one frame.
 */
#include "engine/display/clip.h"

#include <algorithm>

namespace engine {

namespace {
void applyPlacement(Node& n, const Placement& p) {
  n.x = p.x;
  n.y = p.y;
  n.scaleX = p.scaleX;
  n.scaleY = p.scaleY;
  n.rotation = p.rotation;
  n.alpha = p.alpha;
  n.visible = p.visible;
  // An unnamed placement leaves the name the child already has.
  if (!p.name.empty()) n.name = p.name;
}
}  // namespace

Clip::Clip(std::shared_ptr<const Timeline> timeline) : timeline_(std::move(timeline)) {
  // frame_ is still 0, so frame 1 counts as an arrival and its children get built. No action can
  // be set yet, so none runs.
  if (totalFrames() > 0) showFrame(1);
  playing_ = timeline_ && timeline_->autoPlay && totalFrames() > 1;
}

int Clip::totalFrames() const {
  return timeline_ ? static_cast<int>(timeline_->frames.size()) : 1;
}

std::string Clip::currentLabel() const {
  if (!timeline_) return {};
  for (int f = frame_; f >= 1; --f)
    if (const auto& l = timeline_->frames[static_cast<std::size_t>(f - 1)].label; !l.empty())
      return l;
  return {};
}

std::string Clip::currentFrameLabel() const {
  if (!timeline_ || frame_ < 1) return {};
  return timeline_->frames[static_cast<std::size_t>(frame_ - 1)].label;
}

int Clip::frameOf(std::string_view label) const {
  if (!timeline_) return 0;
  for (std::size_t i = 0; i < timeline_->frames.size(); ++i)
    if (timeline_->frames[i].label == label) return static_cast<int>(i) + 1;
  return 0;
}

void Clip::gotoAndStop(int frame) {
  // Set before showFrame, so an action on the target frame can call play() and have the last word.
  playing_ = false;
  showFrame(frame);
}

void Clip::gotoAndStop(std::string_view label) {
  // An unknown label gives 0, and the clip neither moves nor stops.
  if (const int f = frameOf(label)) gotoAndStop(f);
}

void Clip::gotoAndPlay(int frame) {
  playing_ = totalFrames() > 1;
  showFrame(frame);
}

void Clip::gotoAndPlay(std::string_view label) {
  if (const int f = frameOf(label)) gotoAndPlay(f);
}

void Clip::nextFrame() {
  playing_ = false;
  if (frame_ < totalFrames()) showFrame(frame_ + 1);
}

void Clip::prevFrame() {
  playing_ = false;
  if (frame_ > 1) showFrame(frame_ - 1);
}

void Clip::setFrameAction(int frame, std::function<void()> action) {
  if (action)
    actions_[frame] = std::move(action);
  else
    actions_.erase(frame);
}

void Clip::advanceFrame() {
  if (!playing_) return;
  // Past the last frame playback wraps to 1, whereas nextFrame stays on the last.
  showFrame(frame_ >= totalFrames() ? 1 : frame_ + 1);
}

void Clip::showFrame(int frame) {
  frame = std::clamp(frame, 1, totalFrames());
  // Going to the frame already shown rebuilds nothing and runs no action.
  const bool arrived = frame != frame_;
  if (timeline_ && arrived) {
    const TimelineFrame* previous =
        frame_ >= 1 ? &timeline_->frames[static_cast<std::size_t>(frame_ - 1)] : nullptr;
    const TimelineFrame& next = timeline_->frames[static_cast<std::size_t>(frame - 1)];

    // Children placed by code stay on top of the timeline's, in their order.
    std::vector<NodePtr> byCode;
    // Must run while placed_ still describes the old frame; a child missing from it was added by
    // code.
    for (const auto& child : children()) {
      const bool placed = std::any_of(placed_.begin(), placed_.end(),
                                      [&](const auto& kv) { return kv.second == child; });
      if (!placed) byCode.push_back(child);
    }
    std::map<std::string, NodePtr, std::less<>> nowPlaced;
    std::vector<NodePtr> order;
    for (const auto& p : next.placements) {
      NodePtr child;
      if (auto it = placed_.find(p.key); it != placed_.end()) {
        child = it->second;
        // A persisting child moves only where the timeline itself animates it.
        const Placement* before = nullptr;
        if (previous)
          for (const auto& q : previous->placements)
            if (q.key == p.key) before = &q;
        // Compares the two placements, not the child: if both frames say x = 10 and code moved the
        // child to 50, it stays at 50.
        if (!before || !before->sameTransform(p)) applyPlacement(*child, p);
      } else {
        child = p.create ? p.create() : std::make_shared<Node>();
        applyPlacement(*child, p);
      }
      nowPlaced.emplace(p.key, child);
      order.push_back(child);
    }
    for (auto& [key, child] : placed_)
      if (!nowPlaced.count(key)) removeChild(child.get());
    placed_ = std::move(nowPlaced);
    std::size_t index = 0;
    // Re-adding a child that is already here moves it to its slot, and also calls its onAdded
    // again.
    for (auto& child : order) addChildAt(child, index++);
    for (auto& child : byCode) addChildAt(child, index++);
    markContentChanged();
  }
  // Set before the action runs, so the action sees the new frame and may itself go to another.
  frame_ = frame;
  if (arrived)
    if (auto it = actions_.find(frame); it != actions_.end()) {
      auto action = it->second;  // the action may replace itself
      action();
    }
}

}  // namespace engine
