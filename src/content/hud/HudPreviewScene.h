// A look at the race screen without a race: the showcase road behind the HUD of the stored mode
// ("single_play_mode"), with figures such as a race would show, and optionally one of the panels open.
#pragma once

namespace vq {
class Engine;
class Scene;
}  // namespace vq

namespace vq::content {

inline constexpr const char* HUD_PREVIEW_SCENE = "HudPreview";
inline constexpr const char* HUD_PREVIEW_REVIVE_SCENE = "HudPreviewRevive";
inline constexpr const char* HUD_PREVIEW_PAUSE_SCENE = "HudPreviewPause";
inline constexpr const char* HUD_PREVIEW_RESULT_SCENE = "HudPreviewResult";
void RegisterHudPreviewScenes(Engine& engine);

}  // namespace vq::content
