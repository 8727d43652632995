// Skies of the race beyond the plain gradients: the overcast sky of rain and snow (no sun, no glow,
// a soft horizon) and a few low-poly clouds that ride with the rider over the clear skies.
#pragma once
#include <memory>

#include "game/config/GameTypes.h"
#include "platform/math/Color.h"

namespace vq {
class GameObject;
class SkyMaterial;
}  // namespace vq

namespace vq::content {

/// A flat grey sky without sun, its ground colour close to its horizon so the edge of the world never
/// shows a line; snow's is paler than rain's.
std::shared_ptr<SkyMaterial> OvercastSky(PlaySceneType scenery, bool snow);
/// Ambient sky light under that overcast.
Color OvercastAmbient(bool snow);
/// True for the weathers that bring an overcast sky (rain and snow).
bool IsOvercast(WeatherMode weather);

/// A few clouds over the distant land of the clear skies, following the rider like the sky does: white
/// puffs at noon, lit warm by the low sun at sunset; none at night, in fog or under an overcast.
GameObject* MakeSkyClouds(WeatherMode weather);

}  // namespace vq::content
