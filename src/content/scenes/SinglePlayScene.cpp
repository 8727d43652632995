// The race scene: the session manager with its dressing records, the road spawner and manager, the
// traffic spawner with its eight lanes, the spawn point, sun, sky, weather and the chase camera.
#include "content/hud/RaceScreen.h"
#include "content/race/RaceDressing.h"
#include "content/race/RaceLoadSteps.h"
#include "content/race/RaceLook.h"
#include "content/race/SkyDressing.h"
#include "content/race/RaceTemplates.h"
#include "content/race/StandInRider.h"
#include "content/audio/GameClips.h"
#include "content/scenes/Scenes.h"
#include "content/online/OnlinePanels.h"
#include "content/online/OnlineServices.h"
#include "content/ui/LongLivedControllers.h"
#include "game/data/DataPlayer.h"
#include "game/config/RacingGameConfig.h"
#include "game/online/ProfileController.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/SpawnPoint.h"
#include "game/race/world/RoadManager.h"
#include "game/race/world/RoadSpawner.h"
#include "game/race/replay/RacePlayback.h"
#include "game/race/replay/RaceRecorder.h"
#include "game/race/replay/ReplayStage.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq::content {
namespace {

constexpr Vector3 kSpawnAt{LaneX(4), 0, 30};

/// Loads the stored profile once the catalogue has woken, unless the profile client already did: the
/// bike and the race read it before the profile client of a race started directly gets to start.
class LocalProfileLoad : public Component {
 public:
  void Awake() override {
    ProfileController* profile = ProfileController::instance;
    if (profile && profile->profileLoaded) return;
    ProfileController::LoadLocalProfile();
    if (profile) profile->profileLoaded = true;
  }
};

/// Puts the steady stand-in rider at the spawn point when no bike template could be spawned.
class RiderFallback : public Component {
 public:
  bool chosen = false;  // the scene was built to ride the stand-in

  void Awake() override {
    if (GameObject::FindWithTag("Player")) return;
    if (chosen) Log::info("SinglePlay rides the stand-in");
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
  // The scrape shake follows the camera-shake setting from the start; the pause menu keeps to it too.
  go->AddComponent<CameraShake>()->isActive = Prefs::GetInt("Vibrate", 0) == 3;
  go->AddComponent<MotionBlur>();
  // Switched on with the colour-effect setting when the race announces its kind.
  go->AddComponent<ColorGrading>()->setEnabled(false);
  go->AddComponent<BikeCamera>();
  go->AddComponent<ChaseViewStandIn>();
}

void BuildRoad(RaceContext& race, PlaySceneType scenery, WeatherMode weather) {
  GameObject* go = GameObject::Create("RoadSpawner");
  auto* spawner = go->AddComponent<RoadSpawner>();
  // The spawner lays City from its Forest array; a City race fills it with the city's own templates.
  spawner->forestRoads = scenery == PlaySceneType::City ? CityRoads(weather) : ForestRoads(weather);
  spawner->deserstRoads = DesertRoads(weather);
  spawner->mountainRoads = MountainRoads(weather);
  spawner->seashoreRoads = SeashoreRoads(weather);
  spawner->warmPool = true;
  race.roadSpawner = spawner;
  race.roadManager = GameObject::Create("RoadManager")->AddComponent<RoadManager>();
}

void BuildTraffic(RaceContext& race, WeatherMode weather) {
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
  spawner->vehiclePrefabs = TrafficCarPrefabs(weather);
  spawner->warmPool = true;
  spawner->initialTraffic = true;
  race.vehicleSpawner = spawner;
}

/// A new race's seed, from the game's random source (itself seeded by --seed or the clock).
uint64_t NewRaceSeed(RandomSource& random) {
  const uint64_t hi = random.NextUInt();
  return hi << 32 | random.NextUInt();
}

void BuildSinglePlay(Scene&, SceneOptions options, bool replaying) {
  Engine& engine = *Engine::current();
  std::shared_ptr<const RaceReplay> replay;
  if (replaying) {
    replay = ReplayStage::current()->Take();
    if (!replay) {
      Log::error("SinglePlayReplay: no replay to play");
      if (Application::isHeadless()) engine.RequestQuit();
      return;
    }
    // The recording's clock, as it was where the recording took it: every reading of it repeats.
    engine.clock() = replay->clock;
  }
  const Clock atLoad = engine.clock();
  // The old scene's colliders are gone; a fresh physics world makes the race's physics repeat whatever
  // ran before it.
  if (!Physics::StartAfresh()) Log::warn("SinglePlay: the physics world still holds colliders of another scene");
  const RaceChoices choices = replay ? replay->choices : RaceChoices::FromPrefs();
  // The autopilot's own seed first, so that the race's traffic is the same with or without it.
  const uint64_t pilotSeed = engine.random().NextUInt();
  const uint64_t seed = replay ? replay->seed : NewRaceSeed(engine.random());
  engine.random().Seed(seed);

  RenderSettings::current().Reset();
  DefineRaceLayers();
  const auto scenery = static_cast<PlaySceneType>(choices.scene);
  const auto weather = static_cast<WeatherMode>(choices.weather);
  ApplyLampLook(weather);
  SetFogLook(scenery);
  // Started straight into a race (tools, tests): bring the catalogue and the stored profile.
  if (!RacingGameConfig::instance) GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  // A replay changes nothing stored and sends nothing, so it needs neither the profile nor the backend.
  if (!replay) {
    CreateOnlineServices();
    GameObject::Create("LocalProfile")->AddComponent<LocalProfileLoad>();
  }
  // Music, clicks, the game-over sound and dialogs in every race, however it was started.
  EnsureLongLivedControllers(false);

  // The parts of this race find each other and the game's services through this.
  auto* race = GameObject::Create("RaceContext")->AddComponent<RaceContext>();
  race->choices = choices;
  UseGameServices(*race);
  if (replay) race->gameObject()->AddComponent<RacePlayback>()->Begin(*race, replay, Application::isHeadless());
  else race->gameObject()->AddComponent<RaceRecorder>()->Begin(*race, choices, seed, atLoad);

  BuildCamera();
  Light* sun = MakeSun(weather);
  BuildRoad(*race, scenery, weather);
  BuildTraffic(*race, weather);

  GameObject* spawn = GameObject::Create("SpawnPoint");
  spawn->transform()->setPosition(kSpawnAt);
  if (!options.standInRider) spawn->AddComponent<SpawnPoint>();
  GameObject::Create("RiderFallback")->AddComponent<RiderFallback>()->chosen = options.standInRider;

  GameObject* hud = GameObject::Create("RaceHudNodes");
  GameObject* timeNode = GameObject::Create("TimeNode", hud->transform());
  GameObject* timeText = GameObject::Create("TimeText", timeNode->transform());
  GameObject* health = GameObject::Create("HealthImage", hud->transform());
  health->SetActive(false);

  GameObject* root = GameObject::Create("GameManager");
  auto* gm = root->AddComponent<GameManager>();
  race->gameManager = gm;
  gm->sceneRefs.sceneEnvConfigs = SceneEnvConfigs(weather);
  gm->sceneRefs.weatherEnvConfigs = WeatherEnvConfigs();
  gm->sceneRefs.envLights.emplace_back(sun);
  gm->sceneRefs.spawnPoint = spawn;
  gm->sceneRefs.timeNode = timeNode;
  gm->sceneRefs.timeText = timeText;
  gm->sceneRefs.healthImage = health;
  gm->sceneRefs.windSound = GameClip(clips::Wind);
  if (!gm->sceneRefs.windSound) gm->sceneRefs.windSound = SynthesizeClip(clips::Wind);
  gm->sceneRefs.finishLineTemplate = FinishLinePrefab();
  AddRaceModesAndScreen(*race, gm, pilotSeed);
  AddRaceRankPanel(gm);

  MakeWeatherFx(weather);
  MakeSkyClouds(weather);
}

/// A race that crashes after two seconds and asks to revive with gems it does not have, for looking at
/// the gem offer over the revive panel.
class GemShortagePreview : public Component {
 public:
  void Start() override { StartCoroutine(Crash()); }

 private:
  Routine Crash() {
    co_await WaitForSeconds(2);
    RaceContext* race = RaceContext::Of(this);
    GameManager* gm = race ? race->gameManager.get() : nullptr;
    if (!gm || DataPlayer::getInstance()->getNumGem() >= gm->getRevivePrice()) co_return;
    gm->GameOver();
    gm->PressReviveButtonGem();
  }
};

}  // namespace

void RegisterSinglePlayScene(Engine& engine, SceneOptions options) {
  engine.RegisterScene(SINGLE_PLAY_SCENE, [options](Scene& scene) { BuildSinglePlay(scene, options, false); });
  engine.RegisterScene(REPLAY_SCENE, [options](Scene& scene) { BuildSinglePlay(scene, options, true); });
  engine.RegisterSceneLoadSteps(SINGLE_PLAY_SCENE, [] {
    return RaceLoadSteps(static_cast<PlaySceneType>(Prefs::GetInt("single_play_scene", 1)),
                         static_cast<WeatherMode>(Prefs::GetInt("last_select_weather", 1)));
  });
  engine.RegisterScene("SinglePlayGemShortage", [options](Scene& scene) {
    BuildSinglePlay(scene, options, false);
    GameObject::Create("GemShortagePreview")->AddComponent<GemShortagePreview>();
  });
}

}  // namespace vq::content
