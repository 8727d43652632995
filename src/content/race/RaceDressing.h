// The race scene's dressing: sky, ambient colour and light strength per scenery and weather, the sun,
// rain and snow that follow the rider, and a chase view for a rider without the bike camera.
#pragma once
#include <vector>

#include "game/config/GameTypes.h"
#include "game/race/world/SceneEnvConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace vq {
class Light;
class GameObject;
}  // namespace vq

namespace vq::content {

/// One record per scenery (City too), each with NOON, SUNSET and NIGHT skies; in a rainy or snowy race
/// the SUNSET slot (the one those weathers are dressed with) holds their overcast sky.
std::vector<SceneEnvConfig> SceneEnvConfigs(WeatherMode raceWeather = WeatherMode::NOON);
/// Light multipliers of NOON, SUNSET and NIGHT.
std::vector<WeatherEnvConfig> WeatherEnvConfigs();

/// The sun (or moon): a directional light placed and coloured for the weather, at full strength
/// (the session manager scales it by the weather's multiplier).
Light* MakeSun(WeatherMode weather);
/// Fog colour and density for FOGGY (the session manager turns fog on).
void SetFogLook(PlaySceneType scenery);
/// Rain (RAINY) or snow (SNOWY) falling around the rider; nothing for other weathers.
GameObject* MakeWeatherFx(WeatherMode weather);

/// Keeps its object over and ahead of the rider so the weather falls where the camera looks.
class FollowPlayer : public Component {
 public:
  Vector3 offset{0, 22, 30};
  void LateUpdate() override;

 private:
  Ref<GameObject> player_;
};

/// A chase view behind the rider, used while the bike's own camera has no bike to follow.
class ChaseViewStandIn : public Component {
 public:
  void LateUpdate() override;

 private:
  Ref<GameObject> player_;
};

}  // namespace vq::content
