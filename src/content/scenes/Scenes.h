// Registers every scene of the game with the engine, by name.
#pragma once

namespace vq {
class Engine;
class Scene;
namespace content {

/// Road, cars, lamps, trees, particles under a fogged sky: the renderer's showcase.
void BuildRenderDemo(Scene& scene);
/// Registers the demo ("RenderDemo", at noon) and its "RenderDemoSunset", "RenderDemoNight", "RenderDemoFog" looks.
void RegisterRenderDemo(Engine& engine);

/// How the scenes are built for this engine (tools and tests).
struct SceneOptions {
  /// The race rides the steady stand-in rider instead of the chosen bike.
  bool standInRider = false;
};

inline constexpr const char* BOOT_SCENE = "Boot";
inline constexpr const char* RENDER_DEMO_SCENE = "RenderDemo";
void RegisterScenes(Engine& engine, SceneOptions options = {});
inline constexpr const char* SINGLE_PLAY_SCENE = "SinglePlay";
inline constexpr const char* HOME_SCENE = "Garage";
void RegisterSinglePlayScene(Engine& engine, SceneOptions options = {});
/// "Garage" and its previews with one screen open: "GarageModeSelect", "GarageSceneSelect",
/// "GarageSettings", "GarageUpdate", "GarageEditing", "GarageLoading".
void RegisterHomeScenes(Engine& engine);

inline constexpr const char* UI_GALLERY_SCENE = "UiGallery";
void RegisterUiGallery(Engine& engine);

}  // namespace content
}  // namespace vq
