// The process-wide controllers every scene counts on: the profile client, the ad controller, the sound
// controller, the dialog host (with keyboard and pad navigation), the graphics quality owner, the analytics
// reporter and the notification manager. Each is made once, by the first scene that asks, and survives
// scene loads; a later copy would remove itself.
#pragma once

namespace vq::content {

/// Makes whichever of them does not run yet. With profile false the profile client is left out (a race
/// started directly loads the stored profile on its own).
void EnsureLongLivedControllers(bool profile = true);

}  // namespace vq::content
