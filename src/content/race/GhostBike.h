// The ghost's look: a see-through, pale copy of the race's bike and rider, meshes only (no collider, no
// body, no script), posed like the bike's visible body.
#pragma once

namespace vq {
class BikeControl;
class RaceContext;
class Transform;
}  // namespace vq

namespace vq::content {

struct RaceHud;

/// In a distance or marathon race with a finished best run kept, puts that run's ghost in the race and
/// its gap on the HUD (under the goal's progress).
void AddGhostOfBestRun(RaceContext& race, RaceHud& hud);

/// The ghost model of bike, its root standing where the bike's visible body is now.
Transform* MakeGhostBike(BikeControl& bike);

}  // namespace vq::content
