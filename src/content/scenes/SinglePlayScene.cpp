// The race scene: the session manager with its dressing records, the road spawner and manager, the
// traffic spawner with its eight lanes, the spawn point, sun, sky, weather and the chase camera.
#include "content/hud/RaceScreen.h"
#include "content/race/RaceDressing.h"
#include "content/race/RaceLook.h"
#include "content/race/SkyDressing.h"
#include "content/race/RaceTemplates.h"
#include "content/race/StandInRider.h"
#include "content/audio/GameClips.h"
#include "content/scenes/Scenes.h"
#include "content/ads/AdScreen.h"
#include "game/config/RacingGameConfig.h"
#include "game/online/ProfileController.h"
#include "game/race/GameManager.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/SpawnPoint.h"
#include "game/race/world/RoadManager.h"
#include "game/race/world/RoadSpawner.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq::content {
namespace {

constexpr Vector3 kSpawnAt{LaneX(4), 0, 30};

/// Loads the stored profile once the catalogue has woken, unless the profile client already did.
class LocalProfileLoad : public Component {
 public:
  void Awake() override {
    if (!ProfileController::instance) ProfileController::LoadLocalProfile();
  }
};

/// Puts the steady stand-in rider at the spawn point when no bike template could be spawned.
class RiderFallback : public Component {
 public:
  void Awake() override {
    if (GameObject::FindWithTag("Player")) return;
    if (StandInRider::replaceBike) Log::info("SinglePlay rides the stand-in");
    else Log::warn("SinglePlay no bike template, riding the stand-in");
    StandInRider* rider = StandInRider::Create(kSpawnAt.z, 180);
    rider->laneX = kSpawnAt.x;
    // The bike's camera expects a bike body; the plain chase view follows the stand-in instead.
    if (auto* cam = FindObjectOfType<BikeCamera>()) Destroy(cam);
  }
};

void BuildCamera() {
  GameObject* go = GameObject::Create("Main Camera");
  go->setTag("MainCamera");
  go->transform()->setPosition(kSpawnAt + Vector3{0, 4.2f, -10.5f});
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 55;
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 1400;
  go->AddComponent<AudioListener>();
  go->AddComponent<BikeCamera>();
  go->AddComponent<ChaseViewStandIn>();
}

RoadSpawner* BuildRoad() {
  GameObject* go = GameObject::Create("RoadSpawner");
  auto* spawner = go->AddComponent<RoadSpawner>();
  // The spawner lays City from its Forest array; a City race fills it with the city's own templates.
  spawner->forestRoads = RaceLookNow().scenery == PlaySceneType::City ? CityRoads() : ForestRoads();
  spawner->deserstRoads = DesertRoads();
  spawner->mountainRoads = MountainRoads();
  spawner->seashoreRoads = SeashoreRoads();
  spawner->warmPool = true;
  GameObject::Create("RoadManager")->AddComponent<RoadManager>();
  return spawner;
}

void BuildTraffic() {
  GameObject* go = GameObject::Create("VehicleSpawner");
  go->transform()->setPosition({0, 0, kSpawnAt.z + 1000});
  auto* spawner = go->AddComponent<VehicleSpawner>();
  for (int i = 0; i < kLaneCount; ++i) {
    GameObject* lane = GameObject::Create("Line" + std::to_string(i), go->transform());
    // A little behind the spawner, so a car placed in the first free stretch starts inside the
    // distance at which traffic is taken back.
    lane->transform()->setLocalPosition({LaneX(i), 0, -120});
    spawner->Lines.emplace_back(lane);
  }
  spawner->vehiclePrefabs = TrafficCarPrefabs();
  spawner->warmPool = true;
  spawner->initialTraffic = true;
}

void BuildSinglePlay(Scene&) {
  RenderSettings::current().Reset();
  DefineRaceLayers();
  const auto scenery = static_cast<PlaySceneType>(Prefs::GetInt("single_play_scene", 1));
  const auto weather = static_cast<WeatherMode>(Prefs::GetInt("last_select_weather", 1));
  RaceLookNow() = {scenery, weather};
  ApplyLampLook(weather);
  SetFogLook(scenery);
  // Started straight into a race (tools, tests): bring the catalogue and the stored profile.
  if (!RacingGameConfig::instance) GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  GameObject::Create("LocalProfile")->AddComponent<LocalProfileLoad>();
  CreateAdController();

  BuildCamera();
  Light* sun = MakeSun(weather);
  BuildRoad();
  BuildTraffic();

  GameObject* spawn = GameObject::Create("SpawnPoint");
  spawn->transform()->setPosition(kSpawnAt);
  if (!StandInRider::replaceBike) spawn->AddComponent<SpawnPoint>();
  GameObject::Create("RiderFallback")->AddComponent<RiderFallback>();

  GameObject* hud = GameObject::Create("RaceHudNodes");
  GameObject* timeNode = GameObject::Create("TimeNode", hud->transform());
  GameObject* timeText = GameObject::Create("TimeText", timeNode->transform());
  GameObject* health = GameObject::Create("HealthImage", hud->transform());
  health->SetActive(false);

  GameObject* root = GameObject::Create("GameManager");
  auto* gm = root->AddComponent<GameManager>();
  gm->sceneEnvConfigs = SceneEnvConfigs(weather);
  gm->weatherEnvConfigs = WeatherEnvConfigs();
  gm->envLights.emplace_back(sun);
  gm->spawnPoint = spawn;
  gm->timeNode = timeNode;
  gm->timeText = timeText;
  gm->healthImage = health;
  gm->windSound = GameClip(clips::Wind);
  if (!gm->windSound) gm->windSound = SynthesizeClip(clips::Wind);
  gm->finishLineTemplate = FinishLinePrefab();
  AddRaceModesAndScreen(gm);

  MakeWeatherFx(weather);
  MakeSkyClouds(weather);
}

}  // namespace

void RegisterSinglePlayScene(Engine& engine) { engine.RegisterScene(SINGLE_PLAY_SCENE, BuildSinglePlay); }

}  // namespace vq::content
