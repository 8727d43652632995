// The race's speed score: riding at 70 km/h or more scores the speed times 0.05 a second of play.
#pragma once

namespace vq::RaceScore {

/// km/h from which riding scores.
inline constexpr float SCORING_SPEED = 70;

/// The score of dt seconds of play at speed km/h.
inline float ForRiding(float speed, float dt) { return speed >= SCORING_SPEED ? speed * (dt * 0.05f) : 0.0f; }

}  // namespace vq::RaceScore
