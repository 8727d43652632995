// Dressing records of the race scene: the sky and ambient colour per scenery and weather, and the
// light strength per weather. Only NOON, SUNSET and NIGHT are dressed; the other weathers use SUNSET's.
#pragma once
#include <memory>
#include <vector>

#include "game/config/GameTypes.h"
#include "platform/math/Color.h"

namespace vq {

class SkyMaterial;

/// FOGGY, RAINY and SNOWY are dressed as SUNSET; the others as themselves.
WeatherMode DressedWeather(WeatherMode weather);

struct SceneWeatherSkybox {
  WeatherMode weather = WeatherMode::NOON;
  std::shared_ptr<SkyMaterial> skybox;
  Color ambientColor;
};

struct SceneEnvConfig {
  PlaySceneType sceneType = PlaySceneType::Forest;
  std::vector<SceneWeatherSkybox> skyboxes;  // at least one

  /// The entry for weather (FOGGY, RAINY and SNOWY look up SUNSET); the first entry when none matches.
  const SceneWeatherSkybox& getWeatherConfig(WeatherMode weather) const;
};

struct WeatherEnvConfig {
  WeatherMode weather = WeatherMode::NOON;
  float lightMultiplier = 1;
};

}  // namespace vq
