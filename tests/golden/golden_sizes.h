#pragma once

namespace golden {

// The scene at the design size and at a window size whose device scale is
// not a round number, where crispness is easiest to lose.
struct Size {
  int width, height;
  const char* file;
};
inline constexpr Size kSizes[] = {{1600, 901, "scene_1600x901.png"},
                                  {1000, 563, "scene_1000x563.png"}};

}  // namespace golden
