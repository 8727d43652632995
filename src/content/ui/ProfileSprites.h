// The pictures of the profile, offer and achievement panels, drawn by code: every avatar
// ("UI/Avatar/<id>", a rider's helmeted head, no two alike), the achievement icons ("UI/achieve_*"
// as the catalogue names them) and the panels' small icons.
#pragma once
#include "content/ui/SpritePainter.h"

namespace vq::content {

inline constexpr const char* SPRITE_EDIT = "UI/Profile/edit";
inline constexpr const char* SPRITE_VIDEO = "UI/Profile/video";
inline constexpr const char* SPRITE_MEDAL = "UI/Profile/medal";

/// One avatar: a background hue, one of four helmet shapes and one of four helmet patterns by id.
void PaintAvatar(Painter& p, float s, int id);
/// Registers the achievement icons and the panels' icons (once per process).
void RegisterProfileSprites();
/// That atlas with its sprites, registering nothing (painted when its pixels are first read).
Atlas PaintProfileSprites();

}  // namespace vq::content
