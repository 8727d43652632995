// One finger on the screen as the game sees it during a frame (the mouse counts as one on desktop).
#pragma once
#include "platform/math/Vector.h"

namespace vq {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;         // lowest free number when the finger went down; stable while it stays
  Vector2 position{};       // pixels, origin bottom-left
  Vector2 deltaPosition{};  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

}  // namespace vq
