// Registers every scene of the game with the engine, by name.
#pragma once

namespace vq {
class Engine;
namespace content {

inline constexpr const char* BOOT_SCENE = "Boot";
void RegisterScenes(Engine& engine);

inline constexpr const char* UI_GALLERY_SCENE = "UiGallery";
void RegisterUiGallery(Engine& engine);

}  // namespace content
}  // namespace vq
