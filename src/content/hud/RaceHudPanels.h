// Content-internal: the race screen's panels in the kit's look: the revive offer after a crash, the
// pause menu, and the result panel with its currency boxes.
#pragma once
#include "content/hud/RaceHudLayout.h"
#include "game/ui/ButtonSlideAnimation.h"

namespace vq {
class Transform;
}

namespace vq::content {

/// A slide-in effect on go, silent.
ButtonSlideAnimation* Slides(GameObject* go, ButtonSlideAnimation::SlideFrom from, bool whenEnabled);

void BuildRevivePanel(RaceHud& hud, Transform* root);
void BuildPauseMenu(RaceHud& hud, Transform* root);
void BuildResultPanel(RaceHud& hud, Transform* root);

}  // namespace vq::content
