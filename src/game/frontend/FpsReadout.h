// The frame-rate readout: every half second of real time, the frames counted since the last reading
// divided by the time that passed.
#pragma once
#include <cstdint>
#include <optional>

namespace vq {

struct FpsReadout {
  static constexpr float PERIOD_SECONDS = 0.5f;
  float timeFps = 0;
  int32_t frameFps = 0;

  /// With the frames counted so far and the real time now: a new rate when a reading is due.
  std::optional<float> Tick(int32_t frameCnt, float now);
};

}  // namespace vq
