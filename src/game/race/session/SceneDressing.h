// How the race scene is dressed for its scenery and weather from the scene's dressing records: the sky
// and ambient colour, the strength of the scene's lights, and fog in foggy weather.
#pragma once
#include <vector>

#include "game/config/GameTypes.h"
#include "game/race/world/SceneEnvConfig.h"
#include "platform/core/Object.h"

namespace vq {

class Light;

class SceneDressing {
 public:
  const SceneEnvConfig* sceneEnvConfig = nullptr;
  const WeatherEnvConfig* weatherEnvConfig = nullptr;

  /// The last record of the scenery; the first record when none is (null when there are none).
  static const SceneEnvConfig* PickScene(const std::vector<SceneEnvConfig>& configs, PlaySceneType scenery);
  /// The last record of the weather as dressed (FOGGY, RAINY and SNOWY as SUNSET); the first when none is.
  static const WeatherEnvConfig* PickWeather(const std::vector<WeatherEnvConfig>& configs, WeatherMode weather);

  /// Picks both records, sets the sky and ambient colour (when applySky) and scales the lights.
  void Dress(const std::vector<SceneEnvConfig>& scenes, const std::vector<WeatherEnvConfig>& weathers,
             const std::vector<Ref<Light>>& lights, PlaySceneType scenery, WeatherMode weather, bool applySky);
  /// Fog exactly in FOGGY weather.
  static void ApplyFog(WeatherMode weather);
};

}  // namespace vq
