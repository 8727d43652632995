// The replay viewer's controls over the race screen (pause, half, normal, double and four times the
// speed, the camera views, back, and how far the replay has run), and the result panel's
// "WATCH REPLAY" button of a recorded race.
#pragma once

namespace vq {
class RaceContext;
}

namespace vq::content {

struct RaceHud;

/// The viewer's bar, in a replay's race scene; the result panel's race-again and ad buttons go.
void AddReplayViewer(RaceContext& race, RaceHud& hud);
/// "WATCH REPLAY" on the result panel: plays the race just recorded, then comes back to the home scene.
void AddWatchReplayButton(RaceContext& race, RaceHud& hud);

}  // namespace vq::content
