/*
 * Dividing only after more than 0.5 s keeps elapsed above zero; 31 frames in 0.52 s give about
 * 59.6.
 */
#include "game/frontend/FpsReadout.h"

namespace vq {

std::optional<float> FpsReadout::Tick(int32_t frameCnt, float now) {
  const float elapsed = now - timeFps;
  if (elapsed <= PERIOD_SECONDS) return std::nullopt;
  const float fps = static_cast<float>(frameCnt - frameFps) / elapsed;
  timeFps = now;
  frameFps = frameCnt;
  return fps;
}

}  // namespace vq
