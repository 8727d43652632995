// Puts the mode handlers, the race screen and (with --autoplay) the autopilot into a race scene while
// it is being built, and connects them to the session manager, the bike, the rider and the input system.
#pragma once
#include <cstdint>

namespace vq {
class GameManager;
class RaceContext;
}

namespace vq::content {

/// Call from the race scene's builder after the session manager was added and before the scene wakes;
/// puts the input system and the race screen into the scene's race context and binds the session's
/// commands. A race recorded (or played) gets the autopilot with pilotSeed when --autoplay asks for it
/// (never in a replay); a replay gets its viewer's controls instead of the driving controls.
void AddRaceModesAndScreen(RaceContext& race, GameManager* gm, uint64_t pilotSeed = 1);

}  // namespace vq::content
