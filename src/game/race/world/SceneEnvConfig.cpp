/*
 * Picks the sky record for a weather, after folding the undressed weathers into SUNSET.
 */
#include "game/race/world/SceneEnvConfig.h"

namespace vq {

WeatherMode DressedWeather(WeatherMode weather) {
  switch (weather) {
    case WeatherMode::FOGGY:
    case WeatherMode::RAINY:
    case WeatherMode::SNOWY: return WeatherMode::SUNSET;
    default: return weather;
  }
}

const SceneWeatherSkybox& SceneEnvConfig::getWeatherConfig(WeatherMode weather) const {
  const WeatherMode wanted = DressedWeather(weather);
  for (const auto& entry : skyboxes)
    if (entry.weather == wanted) return entry;
  // Needs a non-empty list; with one NOON entry, a RAINY race gets NOON's sky.
  return skyboxes.front();
}

}  // namespace vq
