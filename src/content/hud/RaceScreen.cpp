#include "content/hud/RaceScreen.h"

#include <map>

#include "content/hud/RaceHudLayout.h"
#include "game/ads/AdController.h"
#include "game/config/GameTypes.h"
#include "game/race/GameManager.h"
#include "game/race/GameManagerScene.h"
#include "game/race/RaceLinks.h"
#include "game/race/autopilot/RaceAutopilot.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/InputSystem.h"
#include "game/race/bike/PlayerController.h"
#include "game/race/hud/GameUI.h"
#include "game/race/modes/GameManagerModeSession.h"
#include "game/race/modes/GameSingleDistance.h"
#include "game/race/modes/GameSingleEndless.h"
#include "game/race/modes/GameSingleFree.h"
#include "game/race/modes/GameSingleMarathon.h"
#include "game/race/modes/GameSingleTime.h"
#include "game/race/panels/GameOverPanel.h"
#include "game/race/panels/PauseMenu.h"
#include "game/race/panels/RevivePanelSingle.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vq::content {
namespace {

constexpr float METRES_PER_UNIT = 0.41666666f;

GameManager* Gm() { return GameManager::instance; }
BikeControl* Bike() {
  GameManager* gm = Gm();
  return gm ? gm->bikeCtlr.get() : nullptr;
}

/// Finds the bike, its rider and the input system once the spawn point has made them, and hands them
/// to the race screen.
class RaceScreenBinder : public Component {
 public:
  RaceHud hud;
  Ref<BikeControl> bike;
  Ref<PlayerController> rider;
  Ref<InputSystem> input;
  bool bound = false;

  void Update() override {
    if (bound) return;
    BikeControl* b = Bike();
    if (!b) b = FindObjectOfType<BikeControl>();
    if (!b) return;
    bike = b;
    rider = b->GetComponentInParent<PlayerController>();
    if (!rider) rider = FindObjectOfType<PlayerController>();
    if (!input) input = FindObjectOfType<InputSystem>();
    hud.gameUI->bikeScript = bike;
    hud.gameUI->player = rider;
    bound = true;
    Log::info("RaceScreen: bound to bike {} (top speed {} km/h){}{}", b->CfgId(), b->MaxSpeed(),
              rider ? " and rider" : "", input ? " and input" : "");
  }
};

void LinkRider(RaceScreenBinder* binder) {
  Ref<RaceScreenBinder> b(binder);
  auto riderOf = [b]() -> PlayerController* { return b ? b->rider.get() : nullptr; };
  ModeRiderLink::distance = [riderOf] {
    if (PlayerController* r = riderOf()) return r->Distance();
    BikeControl* bike = Bike();
    return bike ? bike->DistanceTravelled() : 0.0f;
  };
  ModeRiderLink::nearMisses = [riderOf] {
    PlayerController* r = riderOf();
    return r ? static_cast<float>(r->nearMisses) : 0.0f;
  };
  ModeRiderLink::highSpeedTotal = [riderOf] {
    PlayerController* r = riderOf();
    return r ? r->highSpeedTotal : 0.0f;
  };
  ModeRiderLink::isWrongWay = [riderOf] {
    PlayerController* r = riderOf();
    return r && r->IsWrongWay();
  };
  ModeRiderLink::addWrongWay = [riderOf](float seconds) {
    if (PlayerController* r = riderOf()) r->opposideDirectionTotal += seconds;
  };
  ModeRiderLink::subscribeGameOver = [](const void* key, std::function<void()> f) {
    PlayerController::OnGameOver.Add(key, std::move(f));
  };
  ModeRiderLink::unsubscribeGameOver = [](const void* key) { PlayerController::OnGameOver.Remove(key); };
  GameUI::scoreSource = [] { return Gm() ? Gm()->totalScore : 0.0f; };
  GameUI::distanceSource = ModeRiderLink::distance;
  ModeHudLink::setText = [](GameObject* label, const std::string& s) {
    if (Text* t = label ? label->GetComponent<Text>() : nullptr) t->setText(s);
  };
  ModeHudLink::setColor = [](GameObject* label, Color c) {
    if (Text* t = label ? label->GetComponent<Text>() : nullptr) t->setColor(c);
  };
}

void WirePanels(RaceHud& hud, RaceScreenBinder* binder) {
  Ref<RaceScreenBinder> b(binder);
  auto& rv = hud.revive->hooks;
  rv.rewardedAdLoaded = [] { return RaceLinks::ads && RaceLinks::ads->isRewardedAdLoaded(); };
  rv.reviveByAd = [] { if (Gm()) Gm()->PressReviveButton(); };
  rv.reviveByGems = [] { if (Gm()) Gm()->PressReviveButtonGem(); };
  rv.giveUp = [] { if (Gm()) Gm()->PressGiveupButton(); };
  hud.reviveAdButton->onClick.AddListener([r = Ref<RevivePanelSingle>(hud.revive)] { if (r) r->PressReviveButton(); });
  hud.reviveGemButton->onClick.AddListener([r = Ref<RevivePanelSingle>(hud.revive)] { if (r) r->PressReviveButtonGem(); });
  hud.giveUpButton->onClick.AddListener([r = Ref<RevivePanelSingle>(hud.revive)] { if (r) r->PressGiveupButton(); });

  hud.restartButton->onClick.AddListener([] {
    if (GameManager* gm = Gm()) {
      Time::setTimeScale(1);
      gm->RestartEarly();
    }
  });

  auto& ph = hud.pause->hooks;
  ph.gameEnd = [](int star) { if (Gm()) Gm()->GameEnd(star); };
  ph.backPressed = [] { return Input::GetKeyDown(KeyCode::Escape); };
  ph.pauseEngineSound = [] { if (BikeControl* bike = Bike()) race_scene::PauseEngineSounds(bike->gameObject(), true); };
  ph.resumeEngineSound = [] { if (BikeControl* bike = Bike()) race_scene::PauseEngineSounds(bike->gameObject(), false); };
  ph.hasCamShake = [] { return FindObjectOfType<CameraShake>() != nullptr; };
  ph.stopCamShake = [] { if (auto* s = FindObjectOfType<CameraShake>()) s->isActive = false; };
  ph.startCamShake = [] { if (auto* s = FindObjectOfType<CameraShake>()) s->isActive = true; };
  ph.showBanner = [] { if (AdController::instance) AdController::instance->ShowBanner(); };
  ph.hideBanner = [] { if (AdController::instance) AdController::instance->HideBanner(); };
  ph.inputUsesKeyboard = [] { return InputSystem::isUseKeyboard(); };
  ph.setInputKeyboard = [b](bool on) {
    if (InputSystem* in = b ? b->input.get() : nullptr) {
      in->useKeyboard = on;
      in->UpdateSettings();
    }
  };

  auto& rs = hud.result->hooks;
  rs.coinReward = [] { return Gm() ? Gm()->coinReward : 0; };
  rs.lines = [b] {
    GameManager* gm = Gm();
    if (!gm) return ResultLines{};
    const PlayerController* r = b ? b->rider.get() : nullptr;
    const float distance = ModeRiderLink::distance ? ModeRiderLink::distance() : 0;
    float wrongWay = 0;
    for (GameSingleMode* h : gm->gameObject()->GetComponents<GameSingleMode>())
      if (h->Kept())
        if (auto* s = dynamic_cast<GameManagerModeSession*>(h->session())) wrongWay = s->wrongWayTotal();
    const RaceReward reward{gm->coinRewardDistance, gm->coinRewardNearMiss, gm->coinRewardHighSpeed,
                            gm->coinRewardWrongWay, gm->coinReward, gm->expAdd};
    return BuildResultLines(gm->totalScore, distance, r ? static_cast<float>(r->nearMisses) : 0,
                            r ? r->highSpeedTotal : 0, wrongWay, reward);
  };
  rs.rewardedAdLoaded = [] { return RaceLinks::ads && RaceLinks::ads->isRewardedAdLoaded(); };
  rs.showRewardedAd = [p = Ref<GameOverPanel>(hud.result), last = std::make_shared<RewardedAdObject*>(nullptr)](
                          std::function<void()> earned, std::function<void()> closed) {
    RaceAdService* ads = RaceLinks::ads;
    RewardedAdObject* ad = ads ? ads->getRewardedAd() : nullptr;
    if (!ad) return;
    if (ad != *last) {  // subscribe once per ad object
      ad->addRewardedAdOnUserEarnedReward([p, earned] { if (p) earned(); });
      ad->addRewardedAdOnAdClosed([p, closed] { if (p) closed(); });
      *last = ad;
    }
    ads->ShowRewardedAd();
  };
  rs.addDoubleCoins = [](int n) {
    RaceLinks::Records()->AddCoin(n, GameOverPanel::DOUBLE_COIN, "");
  };
  rs.analytics = [](const std::string& what, const std::string& place) {
    RaceAnalytics* a = RaceLinks::analytics;
    if (!a) return;
    if (what == "ad_reward_touch") a->rewardAdTouch(place);
    else if (what == "ad_reward_not_ready") a->rewardAdCantWatch(place);
    else a->rewardAdComplete(place);
  };
  rs.message = [](const std::string& text, float seconds) {
    if (RaceLinks::dialogs) RaceLinks::dialogs->ShowMessage(text, seconds);
  };
  rs.loadScene = [](const std::string& name) { SceneManager::LoadScene(name); };
  rs.activeSceneName = [] {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name : std::string();
  };
}

/// The autopilot's hands and eyes in the real race.
class LiveAutopilotRace : public AutopilotRace {
 public:
  LiveAutopilotRace(Ref<RaceScreenBinder> binder, Ref<PauseMenu> pause) : b_(binder), pause_(pause) {
    // The rider adds up the points; the summary wants how many times it happened.
    PlayerController::OnNearMiss.Add(this, [this](int, int) { ++nearMissCount_; });
  }
  ~LiveAutopilotRace() override { PlayerController::OnNearMiss.Remove(this); }
  LiveAutopilotRace(const LiveAutopilotRace&) = delete;
  LiveAutopilotRace& operator=(const LiveAutopilotRace&) = delete;

  bool Ready() const override { return Gm() && b_ && b_->bound && b_->bike && b_->input && b_->input->bikeRider; }
  Phase phase() const override {
    switch (Gm()->state) {
      case GameManager::RacingGameState::OVER: return Phase::Crashed;
      case GameManager::RacingGameState::FINISH: return Phase::Finishing;
      case GameManager::RacingGameState::END: return Phase::Ended;
      default: return Phase::Riding;
    }
  }
  float RaceSeconds() const override { return Gm()->deltaTime; }

  AutopilotView View() const override {
    AutopilotView v;
    BikeControl* bike = b_->bike.get();
    const Vector3 p = bike->transform()->position();
    const float dt = Time::deltaTime();
    v.x = p.x;
    v.z = p.z;
    v.vz = bike->speed / 1.5f;
    v.vx = (hasLast_ && dt > 0) ? (p.x - lastX_) / dt : 0;
    lastX_ = p.x;
    hasLast_ = true;
    v.speed = bike->speed;
    v.topSpeed = bike->MaxSpeed();
    v.powerShift = bike->powerShift;
    v.twoWay = Gm()->wayDireMode == WayDireMode::TWO;
    if (VehicleSpawner* vs = Gm()->vehicleSpawner.get())
      for (auto& lane : vs->Lines)
        if (GameObject* l = lane.get()) v.laneX.push_back(l->transform()->position().x);
    std::map<uint32_t, float> seen;
    for (GameObject* car : GameObject::FindGameObjectsWithTag("Traffic Car")) {
      const Vector3 c = car->transform()->position();
      if (c.z < p.z - 40 || c.z > p.z + 260) continue;
      TrafficCar t;
      t.x = c.x;
      t.z = c.z;
      const auto it = lastCarZ_.find(car->id().index);
      if (it != lastCarZ_.end() && dt > 0) t.speedZ = (c.z - it->second) / dt;
      else if (auto* hr = car->GetComponent<HR_TrafficCar>()) t.speedZ = hr->desiredSpeed / 1.5f * hr->velocityUnit.z;
      seen[car->id().index] = c.z;
      v.cars.push_back(t);
    }
    lastCarZ_ = std::move(seen);
    return v;
  }

  void Steer(float value) override { Prepare()->Steer(value); }
  void SteerUp() override { Prepare()->SteerUp(); }
  void Throttle(bool on) override { Prepare()->Throttle(on); }
  void Brake(bool on) override { Prepare()->Brake(on); }
  void Wheelie(bool on) override { Prepare()->Wheelie(on); }

  void PressReviveButton() override { Gm()->PressReviveButton(); }
  void PressReviveButtonGem() override { Gm()->PressReviveButtonGem(); }
  void PressGiveupButton() override {
    pass_ = GameManager::END_CRASH;
    Gm()->PressGiveupButton();
  }
  void PauseAndExit() override {
    pass_ = GameManager::END_QUIT_EARLY;
    if (PauseMenu* m = pause_.get()) {
      m->Pause();
      m->Exit();
    } else {
      Gm()->GameEnd(GameManager::END_QUIT_EARLY);
    }
  }

  AutopilotSummary Summary() const override {
    GameManager* gm = Gm();
    AutopilotSummary s;
    s.mode = EnumName(gm->mode);
    s.distance = ModeRiderLink::distance ? ModeRiderLink::distance() : 0;
    s.score = gm->totalScore;
    s.coins = gm->coinReward;
    s.exp = gm->expAdd;
    s.nearMisses = nearMissCount_;
    s.nearMissPoints = b_->rider ? b_->rider->nearMisses : 0;
    s.revives = gm->reviveNum;
    s.pass = pass_ >= 0 ? pass_ : GameManager::END_FINISH;
    return s;
  }

  void Leave() override {
    if (Application::isHeadless())
      if (Engine* e = Engine::current()) e->RequestQuit();
  }

 private:
  /// The autopilot presses on-screen buttons, so it rides with the button layout and a held throttle.
  InputSystem* Prepare() {
    InputSystem* in = b_->input.get();
    if (in->useKeyboard || in->steerMode != SteerMode::Buttons || in->throttleMode != ThrottleMode::Manual) {
      in->useKeyboard = false;
      in->steerMode = SteerMode::Buttons;
      in->throttleMode = ThrottleMode::Manual;
    }
    return in;
  }

  Ref<RaceScreenBinder> b_;
  Ref<PauseMenu> pause_;
  int nearMissCount_ = 0;
  int pass_ = -1;
  mutable float lastX_ = 0;
  mutable bool hasLast_ = false;
  mutable std::map<uint32_t, float> lastCarZ_;
};

}  // namespace

void AddRaceModesAndScreen(GameManager* gm) {
  GameObject* root = gm->gameObject();
  GameSingleMode::makeSession = &GameManagerModeSession::Make;
  GameSingleMode* handlers[] = {root->AddComponent<GameSingleEndless>(), root->AddComponent<GameSingleTime>(),
                                root->AddComponent<GameSingleDistance>(), root->AddComponent<GameSingleMarathon>(),
                                root->AddComponent<GameSingleFree>()};

  RaceHud hud = BuildRaceHud();
  gm->finishMenu = hud.finishMenu;
  gm->revivePanel = hud.revivePanel;
  gm->timeNode = hud.timeNode;
  gm->timeText = hud.timeText;
  for (GameSingleMode* h : handlers) {
    h->sceneRefs.lowSpeedNode = hud.lowSpeedNode;
    h->sceneRefs.scoreNode = hud.scoreNode;
    h->sceneRefs.distanceNode = hud.gameUI->distanceNode;
    h->sceneRefs.finishLine = gm->finishLineTemplate;
  }

  // The race scene's input component, with the race screen's on-screen controls.
  InputSystem* input = FindObjectOfType<InputSystem>(true);
  if (!input) input = GameObject::Create("InputSystem")->AddComponent<InputSystem>();
  ConnectControls(hud, input);

  auto* binder = GameObject::Create("RaceScreen")->AddComponent<RaceScreenBinder>();
  binder->hud = hud;
  binder->input = input;
  LinkRider(binder);
  WirePanels(binder->hud, binder);

  const AutoplaySettings& autoplay = AutoplaySettings::instance();
  if (autoplay.enabled) {
    auto* pilot = GameObject::Create("Autopilot")->AddComponent<RaceAutopilot>();
    const uint64_t seed = Engine::current() ? Engine::current()->random().NextUInt() : 1;
    pilot->Setup(std::make_unique<LiveAutopilotRace>(Ref<RaceScreenBinder>(binder), Ref<PauseMenu>(hud.pause)),
                 autoplay, seed);
  }
}

}  // namespace vq::content
