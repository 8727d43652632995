/*
 * Supplies the sky, light, fog and falling weather of a race, chosen by scenery and weather. Rain
 * and snow count as overcast: SceneEnvConfigs and MakeSun each test for that, so both must be
 * given the same race weather or the sky and the light disagree. Two small components finish the
 * picture each frame, one keeping an effect near the player and one holding a chase view while the
 * bike camera has no target.
 */
#include "content/race/RaceDressing.h"

#include "content/race/RaceLook.h"
#include "content/race/RainCurtain.h"
#include "content/race/SkyDressing.h"
#include "game/race/bike/BikeCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkyMaterial.h"

namespace vq::content {
namespace {

struct SceneryTint {
  Color noonHorizon, noonTop, sunsetHorizon, nightHorizon;
  Color noonAmbient, sunsetAmbient, nightAmbient;
  // What lies at the end of the world under the horizon (the sea, far land), so no band shows there.
  Color noonGround;
};

// Any scenery without a case of its own, Forest among them, gets the default palette.
SceneryTint TintOf(PlaySceneType s) {
  switch (s) {
    case PlaySceneType::Desert:
      return {Color::Hex(0xf1dcb6), Color::Hex(0x3f82d4), Color::Hex(0xf6a35a), Color::Hex(0x1c2140),
              Color(0.72f, 0.66f, 0.58f), Color(0.62f, 0.46f, 0.4f), Color(0.16f, 0.15f, 0.24f), Color::Hex(0xc9a269)};
    case PlaySceneType::Mountain:
      return {Color::Hex(0xd3e3f0), Color::Hex(0x2c64b8), Color::Hex(0xe98f6a), Color::Hex(0x141d36),
              Color(0.6f, 0.66f, 0.74f), Color(0.52f, 0.44f, 0.5f), Color(0.12f, 0.14f, 0.24f), Color::Hex(0x7d8a72)};
    case PlaySceneType::Seashore:
      return {Color::Hex(0xc7e6f6), Color::Hex(0x2a86d8), Color::Hex(0xf7a46e), Color::Hex(0x14243f),
              Color(0.62f, 0.7f, 0.76f), Color(0.6f, 0.48f, 0.46f), Color(0.12f, 0.16f, 0.26f), Color::Hex(0x3596dc)};
    case PlaySceneType::City:
      return {Color::Hex(0xd6e2ea), Color::Hex(0x3a72c4), Color::Hex(0xf0a070), Color::Hex(0x2a2840),
              Color(0.6f, 0.64f, 0.7f), Color(0.58f, 0.47f, 0.46f), Color(0.16f, 0.16f, 0.24f), Color::Hex(0x7f868f)};
    default:
      return {Color::Hex(0xcfe6f2), Color::Hex(0x2f6fd6), Color::Hex(0xf29a5c), Color::Hex(0x151c38),
              Color(0.58f, 0.64f, 0.68f), Color(0.56f, 0.46f, 0.44f), Color(0.12f, 0.14f, 0.23f), Color::Hex(0x5d8a48)};
  }
}

// Starts from the stock noon, sunset and night skies and overrides their colours with those of the
// scenery. Sunset and night keep their own top colour; only noon replaces it.
SceneEnvConfig EnvFor(PlaySceneType s, WeatherMode raceWeather) {
  const SceneryTint t = TintOf(s);
  auto noon = SkyMaterial::Noon();
  noon->horizonColor = t.noonHorizon;
  noon->topColor = t.noonTop;
  noon->groundColor = t.noonGround;
  auto sunset = SkyMaterial::Sunset();
  sunset->horizonColor = t.sunsetHorizon;
  // The single ground colour is dimmed to suit the hour, to 55 percent here and 12 percent at
  // night, so the far land darkens along with the sky.
  sunset->groundColor = t.noonGround * 0.55f;
  auto night = SkyMaterial::Night();
  night->horizonColor = t.nightHorizon;
  night->groundColor = t.noonGround * 0.12f;
  SceneWeatherSkybox evening{WeatherMode::SUNSET, sunset, t.sunsetAmbient};
  // Rain and snow are dressed in the evening's slot; in such a race that slot holds their overcast.
  if (IsOvercast(raceWeather)) {
    const bool snow = raceWeather == WeatherMode::SNOWY;
    // The slot keeps the SUNSET key although it now holds an overcast sky, because rain and snow
    // are looked up under that key.
    evening = {WeatherMode::SUNSET, OvercastSky(s, snow), OvercastAmbient(snow)};
  }
  return {s, {{WeatherMode::NOON, noon, t.noonAmbient}, evening, {WeatherMode::NIGHT, night, t.nightAmbient}}};
}

}  // namespace

std::vector<SceneEnvConfig> SceneEnvConfigs(WeatherMode raceWeather) {
  std::vector<SceneEnvConfig> envs;
  for (PlaySceneType s : {PlaySceneType::Forest, PlaySceneType::Desert, PlaySceneType::City, PlaySceneType::Mountain,
                          PlaySceneType::Seashore})
    envs.push_back(EnvFor(s, raceWeather));
  return envs;
}

std::vector<WeatherEnvConfig> WeatherEnvConfigs() {
  return {{WeatherMode::NOON, 1.0f}, {WeatherMode::SUNSET, 0.8f}, {WeatherMode::NIGHT, 0.3f}};
}

// Creates a new light on each call. The pitch sets the length of shadows: at 14 degrees they are
// about four times as long as the object is tall, at 52 degrees about 0.8 times.
Light* MakeSun(WeatherMode weather) {
  GameObject* go = GameObject::Create("Sun");
  auto* sun = go->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->shadows = LightShadows::Soft;
  sun->intensity = 1.15f;
  if (IsOvercast(weather)) {
    // Light through cloud: from high up, pale, and soft enough to leave no shadows.
    go->transform()->setEulerAngles({65, -20, 0});
    sun->color = weather == WeatherMode::SNOWY ? Color::Hex(0xe6ecf4) : Color::Hex(0xc9d0da);
    sun->intensity = 0.75f;
    sun->shadows = LightShadows::None;
    // Leaves before the switch, which would otherwise give an overcast race the low, warm sun of
    // its evening slot.
    return sun;
  }
  switch (DressedWeather(weather)) {
    case WeatherMode::SUNSET:
      go->transform()->setEulerAngles({14, -35, 0});
      sun->color = Color::Hex(0xffc493);
      break;
    case WeatherMode::NIGHT:
      go->transform()->setEulerAngles({40, 25, 0});
      sun->color = Color::Hex(0xa9bce8);
      break;
    default:
      go->transform()->setEulerAngles({52, -30, 0});
      sun->color = Color::Hex(0xfff4e0);
      break;
  }
  return sun;
}

void SetFogLook(PlaySceneType scenery) {
  RenderSettings& rs = RenderSettings::current();
  rs.fogMode = FogMode::ExponentialSquared;
  // With squared falloff the near road stays clear and the distance closes quickly: about 66
  // percent of an object's own colour is left at 100 units, 18 percent at 200 and 2 percent at
  // 300.
  rs.fogDensity = 0.0065f;
  rs.fogColor = scenery == PlaySceneType::Desert ? Color::Hex(0xcdbfa6) : Color::Hex(0xb9c0c6);
}

// Returns null for weather in which nothing falls, so the caller must allow for that.
GameObject* MakeWeatherFx(WeatherMode weather) {
  if (weather == WeatherMode::RAINY) return RainCurtain::Create();
  if (weather != WeatherMode::SNOWY) return nullptr;
  GameObject* go = GameObject::Create("Snow");
  go->AddComponent<FollowPlayer>()->offset = Vector3{0, 11, 18};
  // The emitter looks straight down; flakes start anywhere over a disc around the view ahead.
  go->transform()->setEulerAngles({90, 0, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  // Flakes are simulated relative to the emitter and so travel with the player; in world space a
  // fast bike would leave them behind.
  ps->main.simulationSpace = ParticleSystemSimulationSpace::Local;
  ps->shape.angle = 3;
  ps->main.endAlpha = 0.85f;
  ps->main.endSizeMultiplier = 1;
  ps->shape.radius = 24;
  // Lifetime and speed go together: 3.6 s at 4 units per second is 14.4 units of fall even before
  // gravity, more than the emitter's height of 11, so flakes reach the road before they expire.
  ps->main.startLifetime = 3.6f;
  ps->main.startSpeed = 4;
  ps->main.startSize = 0.32f;
  ps->main.startColor = Color(1, 1, 1, 0.95f);
  ps->main.gravityModifier = 0.05f;
  // Must stay above rate times lifetime, here 520 * 3.6 = 1872, or emission would stall at the
  // cap.
  ps->main.maxParticles = 2000;
  ps->emission.rateOverTime = 520;
  return go;
}

// The player is looked up by tag until found and then remembered. The offset is added along world
// axes and the rotation is left alone, so the snow emitter keeps pointing down when the bike leans
// or turns.
void FollowPlayer::LateUpdate() {
  if (!player_) player_ = GameObject::FindWithTag("Player");
  if (GameObject* p = player_.get()) transform()->setPosition(p->transform()->position() + offset);
}

void ChaseViewStandIn::LateUpdate() {
  // Once the bike camera has a target it owns this transform, and writing here as well would fight
  // it.
  if (auto* cam = GetComponent<BikeCamera>(); cam && cam->target) return;
  if (!player_) player_ = GameObject::FindWithTag("Player");
  GameObject* p = player_.get();
  if (!p) return;
  const Vector3 at = p->transform()->position();
  transform()->setPosition(at + Vector3{0, 4.2f, -10.5f});
  // LookAt aims from the current position, so the move has to come first. The view drops 2.6 over
  // 24.5 units, about 6 degrees downwards.
  transform()->LookAt(at + Vector3{0, 1.6f, 14});
}

}  // namespace vq::content
