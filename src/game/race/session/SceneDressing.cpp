/*
 * Chooses one scenery record and one weather record, then applies them to the sky and lights
 * through race_scene. Dress keeps plain pointers into the caller's vectors, so these must outlive
 * the dressing and not be resized while it is in use.
 */
#include "game/race/session/SceneDressing.h"

#include "game/race/GameManagerScene.h"

namespace vq {

const SceneEnvConfig* SceneDressing::PickScene(const std::vector<SceneEnvConfig>& configs, PlaySceneType scenery) {
  const SceneEnvConfig* picked = nullptr;
  // The loop runs on after a match, which is what lets a later record override an earlier one.
  for (const auto& c : configs)
    if (c.sceneType == scenery) picked = &c;
  if (!picked && !configs.empty()) picked = &configs.front();
  return picked;
}

const WeatherEnvConfig* SceneDressing::PickWeather(const std::vector<WeatherEnvConfig>& configs, WeatherMode weather) {
  const WeatherMode dressed = DressedWeather(weather);
  const WeatherEnvConfig* picked = nullptr;
  for (const auto& w : configs)
    if (w.weather == dressed) picked = &w;
  if (!picked && !configs.empty()) picked = &configs.front();
  return picked;
}

void SceneDressing::Dress(const std::vector<SceneEnvConfig>& scenes, const std::vector<WeatherEnvConfig>& weathers,
                          const std::vector<Ref<Light>>& lights, PlaySceneType scenery, WeatherMode weather,
                          bool applySky) {
  sceneEnvConfig = PickScene(scenes, scenery);
  // Without skyboxes the present sky and ambient colour stay, while the lights below are still
  // scaled.
  if (sceneEnvConfig && !sceneEnvConfig->skyboxes.empty() && applySky) {
    const SceneWeatherSkybox& sky = sceneEnvConfig->getWeatherConfig(weather);
    race_scene::SetSky(sky.skybox, sky.ambientColor);
  }
  weatherEnvConfig = PickWeather(weathers, weather);
  if (weatherEnvConfig) race_scene::ScaleLights(lights, weatherEnvConfig->lightMultiplier);
}

// Fog goes by the weather as chosen, since the dressed weather turns FOGGY into SUNSET and would
// lose it.
void SceneDressing::ApplyFog(WeatherMode weather) { race_scene::SetFog(weather == WeatherMode::FOGGY); }

}  // namespace vq
