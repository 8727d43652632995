// Puts the mode handlers, the race screen and (with --autoplay) the autopilot into a race scene while
// it is being built, and connects them to the session manager, the bike, the rider and the input system.
#pragma once

namespace vq {
class GameManager;
class RaceContext;
}

namespace vq::content {

/// Call from the race scene's builder after the session manager was added and before the scene wakes;
/// puts the input system and the race screen into the scene's race context.
void AddRaceModesAndScreen(RaceContext& race, GameManager* gm);

}  // namespace vq::content
