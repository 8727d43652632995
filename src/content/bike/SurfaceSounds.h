// The surfaces a bike's wheels know, with their dust colours and tyre sounds.
#pragma once
#include <memory>
#include <vector>

#include "game/race/bike/BikeSetting.h"

namespace vq {
class AudioClip;
namespace content {

/// A looping tyre squeal made of filtered noise (made once).
std::shared_ptr<AudioClip> SkidClip();
/// A soft rolling rumble for loose ground (made once).
std::shared_ptr<AudioClip> GravelClip();
/// Road (dust only when braking or sliding), then loose surfaces that always throw dust at speed.
std::vector<HitGround> SurfaceTable();

}  // namespace content
}  // namespace vq
