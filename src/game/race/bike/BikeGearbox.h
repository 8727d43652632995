// The bike's gearbox: automatic or manual shifting with its delays, the automatic gearbox's choice,
// the engine speed through the gear ratio and the torque from the engine's efficiency curve.
#pragma once
#include <array>

#include "game/race/bike/BikeSetting.h"
#include "game/race/bike/BikeState.h"

namespace vq::BikeGearbox {

/// Engine efficiency by engine speed, one entry per efficiencyTableStep rpm.
inline constexpr std::array<float, 22> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f,
                                                       1.0f, 0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                                       0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};

/// One gear up at game time now (out of neutral in a manual gearbox); false when refused, too soon after
/// the last change or in top gear. The next change waits 1 s.
bool ShiftUp(BikeState& s, const BikeSetting& set, float now);
/// One gear down (into neutral from first in a manual gearbox); false when refused. The next waits 0.1 s.
bool ShiftDown(BikeState& s, const BikeSetting& set, float now);

enum class Choice { Hold, Up, Down };
/// The automatic gearbox's choice this step: up past shiftUpRPM under throttle above 10 km/h without
/// brake, down under shiftDownRPM from second gear on.
Choice Automatic(const BikeState& s, const BikeSetting& set);

/// The engine speed after one step: smoothed towards the driven wheels' rpm through the gear ratio,
/// dropped to 5200 when it would pass 5500.
float NextMotorRPM(float motorRPM, float wheelRpm, float ratio);
/// The drive torque at the engine's speed in a gear of this ratio.
float Torque(const BikeState& s, float ratio);

}  // namespace vq::BikeGearbox
