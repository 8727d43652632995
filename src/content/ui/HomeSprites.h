// The home scene's pictures, drawn by code: button icons ("UI/Home/play", "UI/Home/settings", ...), the
// lock badge, weather, traffic and steering icons, the focus frame, and the card art of every race mode
// ("UI/Level/card_distance") and scenery ("UI/Scene/Desert").
#pragma once
#include "content/ui/SpritePainter.h"

namespace vq::content {

inline constexpr const char* SPRITE_FOCUS = "UI/Common/focus";  // rounded outline, sliced
inline constexpr const char* SPRITE_LOCK = "UI/Common/lock";

/// Draws and registers the set (once per process): the icons, then the cards.
void RegisterHomeSprites();
/// The icons, the focus frame and the lock; UiSprite draws them the first time a path is missing.
void RegisterHomeIcons();
/// The card art of the race modes and sceneries, drawn only when one is asked for (a race never is).
void RegisterHomeCards();
/// The two atlases with their sprites, registering nothing (painted when their pixels are first read).
Atlas PaintHomeIcons();
Atlas PaintHomeCards();

}  // namespace vq::content
