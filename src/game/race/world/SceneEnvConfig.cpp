#include "game/race/world/SceneEnvConfig.h"

namespace vq {

const SceneWeatherSkybox& SceneEnvConfig::getWeatherConfig(WeatherMode weather) const {
  const WeatherMode wanted = DressedWeather(weather);
  for (const auto& entry : skyboxes)
    if (entry.weather == wanted) return entry;
  return skyboxes.front();
}

}  // namespace vq
