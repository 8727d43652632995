// The game's interface pictures, drawn by code into one atlas and registered as sprites under their
// resource paths ("UI/icon_coin", "UI/Avatar/3", ...), plus the plain shapes widgets are made of.
#pragma once
#include <memory>
#include <string>

#include "content/ui/SpritePainter.h"
#include "platform/ui/UiTexture.h"

namespace vq::content {

inline constexpr int UI_AVATAR_COUNT = 16;
inline constexpr int UI_BIKE_COUNT = 12;
inline constexpr int UI_DECAL_COUNT = 24;
inline constexpr int UI_ITEM_COUNT = 10;

/// Draws the atlas and registers every sprite (once per process; later calls only return).
void RegisterUiSprites();
/// The atlas with its sprites, registering nothing (its pictures are painted when its pixels are first read).
Atlas PaintUiSprites();
/// A registered sprite, or null; registers the set first if needed, and the home set when the path is not in it.
std::shared_ptr<Sprite> UiSprite(const std::string& path);

// Widget shapes (nine-sliced where it makes sense).
inline constexpr const char* SPRITE_PANEL = "UI/Common/panel";      // rounded rectangle, sliced
inline constexpr const char* SPRITE_BUTTON = "UI/Common/button";    // rounded rectangle with a lip, sliced
inline constexpr const char* SPRITE_CIRCLE = "UI/Common/circle";
inline constexpr const char* SPRITE_CHECK = "UI/Common/check";
inline constexpr const char* SPRITE_ROUND = "UI/Common/round";      // pill ends, sliced

}  // namespace vq::content
