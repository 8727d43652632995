// The race's input object and a scripted rider used to show the bike off (screenshots, tools).
#pragma once
#include <string>

namespace vq {
class Engine;
class InputSystem;
class Transform;
namespace content {

/// The race scene's input component, with its horn. The on-screen controls are set by the race screen.
InputSystem* MakeBikeInput(Transform* parent = nullptr);

/// Ways of riding the demo: "chase0", "chase1", "eye", "tank", "nitro" (a boosted wheelie) and
/// "scrape" (along the right guard rail), "nearmiss" (close past the cars ahead, sparks flying) and
/// "skid" (up to speed, then hard on the brake).
bool IsBikeDemo(const std::string& kind);
/// Adds the demo rider to every "SinglePlay" scene the engine loads from now on.
void InstallBikeDemo(Engine& engine, const std::string& kind);
/// "BikeLineup": every catalogue bike in a row, seen from the side.
void RegisterBikeScenes(Engine& engine);

}  // namespace content
}  // namespace vq
