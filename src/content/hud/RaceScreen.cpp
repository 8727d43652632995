/*
 * Puts the game modes and the race screen into a race and ties them to its manager.
 * AddRaceModesAndScreen builds the HUD, hands its nodes to the manager and the mode handlers,
 * connects the controls and fills the panels' hooks. The bike may not exist yet at that point, so
 * RaceScreenBinder looks for it frame by frame, and the hooks look up what they need when called.
 * A replay then gets a viewer with the input disabled; a live race gets the replay button, the
 * ghost and, if enabled, an autopilot that drives through LiveAutopilotRace.
 */
#include "content/hud/RaceScreen.h"

#include <algorithm>

#include "content/home/HomePanels.h"
#include "content/hud/RaceHudLayout.h"
#include "content/hud/ReplayViewer.h"
#include "content/race/GhostBike.h"
#include "game/config/GameTypes.h"
#include "game/race/GameManager.h"
#include "game/race/GameManagerScene.h"
#include "game/race/RaceContext.h"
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
#include "game/ui/SettingController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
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

/// Finds the bike, its rider and the input system once the spawn point has made them, and hands them
/// to the race screen.
class RaceScreenBinder : public Component {
 public:
  // AddRaceModesAndScreen fills gameUI, race and input; bike and rider stay empty until Update
  // finds them.
  Ref<GameUI> gameUI;
  Ref<RaceContext> race;
  Ref<BikeControl> bike;
  Ref<PlayerController> rider;
  Ref<InputSystem> input;
  // Set once and not cleared, so the search ends with the first bike found.
  bool bound = false;

  // Null while the race or its manager is missing, so callers check the result before use.
  GameManager* gm() const { return race ? race->gameManager.get() : nullptr; }

  // Waits, frame after frame, until the race has a bike, then does the rest a single time.
  void Update() override {
    if (bound) return;
    RaceContext* r = race.get();
    BikeControl* b = r ? r->bike.get() : nullptr;
    if (!b) return;
    bike = b;
    rider = b->GetComponentInParent<PlayerController>();
    // A bike that isn't under its rider in the scene tree falls back to the rider the race knows.
    // That may be null too; binding still completes, and readers of rider have to allow for it.
    if (!rider) rider = r->rider;
    if (!input) input = r->input;
    if (GameUI* ui = gameUI.get()) {
      ui->bikeScript = bike;
      ui->player = rider;
    }
    bound = true;
    Log::info("RaceScreen: bound to bike {} (top speed {} km/h){}{}", b->CfgId(), b->MaxSpeed(),
              rider ? " and rider" : "", input ? " and input" : "");
  }
};

/// The rider's distance in metres, the bike's while no rider is known.
float RiderDistance(const RaceScreenBinder* b) {
  // With neither a rider nor a bike the distance is 0, so the result panel can still be filled.
  if (const PlayerController* r = b ? b->rider.get() : nullptr) return r->Distance();
  const GameManager* gm = b ? b->gm() : nullptr;
  const BikeControl* bike = gm ? gm->bikeCtlr.get() : nullptr;
  return bike ? bike->DistanceTravelled() : 0.0f;
}

void WirePanels(RaceHud& hud, RaceScreenBinder* binder) {
  // The hooks below are set before the bike exists and may be called after the race has gone. They
  // keep Refs and go through these small look-ups on each call; a bike or manager pointer taken
  // now would be null or go stale.
  Ref<RaceScreenBinder> b(binder);
  Ref<RaceContext> race = binder->race;
  auto gm = [b]() -> GameManager* { return b ? b->gm() : nullptr; };
  auto ads = [race]() -> RaceAdService* { return race ? race->ads.get() : nullptr; };
  auto bike = [gm]() -> BikeControl* { return gm() ? gm()->bikeCtlr.get() : nullptr; };
  auto& rv = hud.revive->hooks;
  rv.rewardedAdLoaded = [ads] { return ads() && ads()->isRewardedAdLoaded(); };
  rv.reviveByAd = [gm] { if (gm()) gm()->PressReviveButton(); };
  rv.reviveByGems = [gm] { if (gm()) gm()->PressReviveButtonGem(); };
  rv.giveUp = [gm] { if (gm()) gm()->PressGiveupButton(); };
  // Clicks go to the panel, not straight to the manager; the panel reaches the manager through the
  // hooks above.
  hud.reviveAdButton->onClick.AddListener([r = Ref<RevivePanelSingle>(hud.revive)] { if (r) r->PressReviveButton(); });
  hud.reviveGemButton->onClick.AddListener([r = Ref<RevivePanelSingle>(hud.revive)] { if (r) r->PressReviveButtonGem(); });
  hud.giveUpButton->onClick.AddListener([r = Ref<RevivePanelSingle>(hud.revive)] { if (r) r->PressGiveupButton(); });

  hud.restartButton->onClick.AddListener([gm] {
    if (GameManager* m = gm()) {
      // Restart is pressed in the pause menu. The time scale is global, so it goes back to 1
      // first, or a stopped clock would carry over into the next attempt.
      Time::setTimeScale(1);
      m->RestartEarly();
    }
  });

  auto& ph = hud.pause->hooks;
  ph.gameEnd = [gm](int star) { if (gm()) gm()->GameEnd(star); };
  // The pad's B brakes in a race, so its Start button pauses.
  ph.backPressed = [] { return Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::Start); };
  ph.pauseEngineSound = [bike] { if (BikeControl* k = bike()) race_scene::PauseEngineSounds(k->gameObject(), true); };
  ph.resumeEngineSound = [bike] { if (BikeControl* k = bike()) race_scene::PauseEngineSounds(k->gameObject(), false); };
  ph.hasCamShake = [] { return FindObjectOfType<CameraShake>() != nullptr; };
  // Clears the component's own flag and leaves its object active, so the look-up in startCamShake
  // still finds it later.
  ph.stopCamShake = [] { if (auto* s = FindObjectOfType<CameraShake>()) s->isActive = false; };
  ph.startCamShake = [] { if (auto* s = FindObjectOfType<CameraShake>()) s->isActive = true; };
  ph.showBanner = [ads] { if (ads()) ads()->ShowBanner(); };
  ph.hideBanner = [ads] { if (ads()) ads()->HideBanner(); };
  ph.inputUsesKeyboard = [] { return InputSystem::isUseKeyboard(); };
  ph.keyboardToggleWanted = [] { return SettingController::KeyboardOnlyDevice(); };
  ph.setBikeSteerSpeed = [b](float v) {
    if (InputSystem* in = b ? b->input.get() : nullptr) in->steerSpeed = v;
  };
  ph.setInputKeyboard = [b](bool on) {
    if (InputSystem* in = b ? b->input.get() : nullptr) {
      in->useKeyboard = on;
      // Makes the input system take up the changed flag; the steering speed above is a plain write
      // without this step.
      in->UpdateSettings();
    }
  };

  auto& rs = hud.result->hooks;
  rs.coinReward = [gm] { return gm() ? gm()->coinReward : 0; };
  rs.lines = [b] {
    GameManager* m = b ? b->gm() : nullptr;
    if (!m) return ResultLines{};
    const PlayerController* r = b->rider.get();
    const float distance = RiderDistance(b.get());
    // Several mode handlers sit on the manager's object, so the total is taken from one that is
    // kept and has a GameManagerModeSession. With none it stays 0; with more than one the last
    // would win.
    float wrongWay = 0;
    for (GameSingleMode* h : m->gameObject()->GetComponents<GameSingleMode>())
      if (h->Kept())
        if (auto* s = dynamic_cast<GameManagerModeSession*>(h->session())) wrongWay = s->wrongWayTotal();
    const RaceReward reward{m->coinRewardDistance, m->coinRewardNearMiss, m->coinRewardHighSpeed,
                            m->coinRewardWrongWay, m->coinReward, m->expAdd};
    // The rider's nearMisses is the points and nearMissCount is how many, so the two go in
    // separately. Without a rider, these and the high-speed total are 0.
    return BuildResultLines(m->totalScore, distance, r ? static_cast<float>(r->nearMisses) : 0,
                            r ? r->nearMissCount : 0, r ? r->highSpeedTotal : 0, wrongWay, reward);
  };
  rs.rewardedAdLoaded = [ads] { return ads() && ads()->isRewardedAdLoaded(); };
  // The last ad is kept behind a shared pointer because a lambda can't change its plain captures,
  // and copies of the hook must agree on it. Otherwise a second call with the same ad would
  // subscribe again and pay the reward twice.
  rs.showRewardedAd = [ads, p = Ref<GameOverPanel>(hud.result), last = std::make_shared<RewardedAdObject*>(nullptr)](
                          std::function<void()> earned, std::function<void()> closed) {
    RaceAdService* service = ads();
    RewardedAdObject* ad = service ? service->getRewardedAd() : nullptr;
    // With no service or no ad, neither callback runs.
    if (!ad) return;
    if (ad != *last) {  // subscribe once per ad object
      // The ad may outlive the panel, so the callbacks are passed on only while the panel still
      // exists.
      ad->addRewardedAdOnUserEarnedReward([p, earned] { if (p) earned(); });
      ad->addRewardedAdOnAdClosed([p, closed] { if (p) closed(); });
      *last = ad;
    }
    service->ShowRewardedAd();
  };
  rs.addDoubleCoins = [race](int n) {
    if (RaceRecords* records = race ? race->records.get() : nullptr)
      records->AddCoin(n, GameOverPanel::DOUBLE_COIN, "");
  };
  rs.analytics = [race](const std::string& what, const std::string& place) {
    RaceAnalytics* a = race ? race->analytics.get() : nullptr;
    if (!a) return;
    if (what == "ad_reward_touch") a->rewardAdTouch(place);
    else if (what == "ad_reward_not_ready") a->rewardAdCantWatch(place);
    else a->rewardAdComplete(place);
  };
  rs.message = [race](const std::string& text, float seconds) {
    if (RaceDialogs* d = race ? race->dialogs.get() : nullptr) d->ShowMessage(text, seconds);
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
  // Copies the race out of the binder, so binder->race has to be set before this object is made.
  LiveAutopilotRace(Ref<RaceScreenBinder> binder, Ref<PauseMenu> pause)
      : b_(binder), race_(binder->race), pause_(pause) {
    // The rider adds up the points; the summary wants how many times it happened.
    if (RaceContext* race = race_.get()) race->OnNearMiss.Add(this, [this](int, int) { ++nearMissCount_; });
  }
  // The subscription is keyed by this object's address and its handler writes to a member, so it
  // must be gone before the object is. That is also why copying is ruled out.
  ~LiveAutopilotRace() override {
    if (RaceContext* race = race_.get()) race->OnNearMiss.Remove(this);
  }
  LiveAutopilotRace(const LiveAutopilotRace&) = delete;
  LiveAutopilotRace& operator=(const LiveAutopilotRace&) = delete;

  // The methods below use the manager, the bike and the input without checking them, so this has
  // to be true before they are called.
  bool Ready() const override { return Gm() && b_ && b_->bound && b_->bike && b_->input && b_->input->bikeRider; }
  // A state not listed here counts as riding.
  Phase phase() const override {
    switch (Gm()->state) {
      case GameManager::RacingGameState::OVER: return Phase::Crashed;
      case GameManager::RacingGameState::FINISH: return Phase::Finishing;
      case GameManager::RacingGameState::END: return Phase::Ended;
      default: return Phase::Riding;
    }
  }
  float RaceSeconds() const override { return Gm()->deltaTime; }

  // Meant for one call a frame: sideways speed and car speeds are the change since the previous
  // call divided by the frame's time. A second call in the same frame would see no movement and
  // report 0.
  void View(AutopilotView& v) const override {
    v.laneX.clear();
    v.cars.clear();
    BikeControl* bike = b_->bike.get();
    const Vector3 p = bike->transform()->position();
    const float dt = Time::deltaTime();
    v.x = p.x;
    v.z = p.z;
    // Turns the bike's speed figure into the scale of positions per second: 150 becomes 100. The
    // traffic fallback below divides by the same 1.5, so the two can be compared.
    v.vz = bike->speed / 1.5f;
    // Going from x 1.0 to 1.1 in 0.02 s gives 5. The first call has no earlier position and a
    // stopped clock has no time to divide by, so both give 0.
    v.vx = (hasLast_ && dt > 0) ? (p.x - lastX_) / dt : 0;
    lastX_ = p.x;
    hasLast_ = true;
    v.speed = bike->speed;
    v.topSpeed = bike->MaxSpeed();
    v.powerShift = bike->powerShift;
    v.twoWay = Gm()->wayDireMode == WayDireMode::TWO;
    if (VehicleSpawner* vs = Gm()->vehicleSpawner())
      for (auto& lane : vs->Lines)
        if (GameObject* l = lane.get()) v.laneX.push_back(l->transform()->position().x);
    // Where each car stood last frame, by object index, sorted, so a frame's look-up allocates nothing.
    auto& seen = carZ_[1 - lastCarZ_];
    // Two lists take turns: this one was filled by the previous call and is read, the other is
    // cleared and filled now.
    const auto& before = carZ_[lastCarZ_];
    seen.clear();
    GameObject::FindGameObjectsWithTag("Traffic Car", cars_);
    for (GameObject* car : cars_) {
      const Vector3 c = car->transform()->position();
      // Cars more than 40 behind or 260 ahead are neither reported nor remembered, so a car
      // entering this stretch has no earlier position.
      if (c.z < p.z - 40 || c.z > p.z + 260) continue;
      TrafficCar t;
      t.x = c.x;
      t.z = c.z;
      // Pairs compare by index first and then by z, so the very low z lands on the entry for this
      // index if there is one. With (3, 50) and (7, 120) stored, a search for 7 finds the second;
      // a car now at 120.5 after 0.02 s moves at 25.
      const auto it = std::lower_bound(before.begin(), before.end(), std::make_pair(car->id().index, -1e30f));
      if (it != before.end() && it->first == car->id().index && dt > 0) t.speedZ = (c.z - it->second) / dt;
      else if (auto* hr = car->GetComponent<HR_TrafficCar>()) t.speedZ = hr->desiredSpeed / 1.5f * hr->velocityUnit.z;
      seen.emplace_back(car->id().index, c.z);
      v.cars.push_back(t);
    }
    // The next call's binary search needs this order, and the tag search doesn't promise one.
    std::sort(seen.begin(), seen.end());
    lastCarZ_ = 1 - lastCarZ_;
  }

  // Each control goes through Prepare, so a change of steering settings during the race is undone
  // before the next press.
  void Steer(float value) override { Prepare()->Steer(value); }
  void SteerUp() override { Prepare()->SteerUp(); }
  void Throttle(bool on) override { Prepare()->Throttle(on); }
  void Brake(bool on) override { Prepare()->Brake(on); }
  void Wheelie(bool on) override { Prepare()->Wheelie(on); }

  void PressReviveButton() override { Gm()->PressReviveButton(); }
  void PressReviveButtonGem() override { Gm()->PressReviveButtonGem(); }
  void PressGiveupButton() override {
    // Remembered for Summary before the manager acts on the press.
    pass_ = GameManager::END_CRASH;
    Gm()->PressGiveupButton();
  }
  void PauseAndExit() override {
    pass_ = GameManager::END_QUIT_EARLY;
    if (PauseMenu* m = pause_.get()) {
      // Takes the same way out as a player, through the pause menu; without a menu the manager is
      // told to end the race directly.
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
    s.distance = RiderDistance(b_.get());
    s.score = gm->totalScore;
    s.coins = gm->coinReward;
    s.exp = gm->expAdd;
    s.nearMisses = nearMissCount_;
    s.nearMissPoints = b_->rider ? b_->rider->nearMisses : 0;
    s.revives = gm->revive().reviveNum;
    // A race neither given up nor left early still has -1 here and is reported as finished.
    s.pass = pass_ >= 0 ? pass_ : GameManager::END_FINISH;
    return s;
  }

  void Leave() override {
    // Quits the program only when it runs without a screen; otherwise the result stays up.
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

  GameManager* Gm() const { return race_ ? race_->gameManager.get() : nullptr; }

  Ref<RaceScreenBinder> b_;
  Ref<RaceContext> race_;
  Ref<PauseMenu> pause_;
  int nearMissCount_ = 0;
  int pass_ = -1;
  mutable float lastX_ = 0;
  mutable bool hasLast_ = false;
  // Object index and z of the cars seen in two successive calls; lastCarZ_ says which list is the
  // older one to read. They are kept as members so their memory is reused, and mutable because
  // View is const.
  mutable std::vector<std::pair<uint32_t, float>> carZ_[2];
  mutable int lastCarZ_ = 0;
  mutable std::vector<GameObject*> cars_;
};

}  // namespace

/// What the session's commands do, for the gate that records them and a replay that gives them again.
void BindCommands(RaceContext& race, GameManager* gm, PauseMenu* pause) {
  // Pause, Resume and Exit go to the pause menu, the revive choices and Restart to the manager.
  // Refs turn a command that arrives after its target is gone into a no-op, apart from Restart's
  // reset of the time scale.
  Ref<GameManager> g(gm);
  Ref<PauseMenu> p(pause);
  RaceCommandGate& gate = race.commands;
  gate.Bind(RaceCommand::ReviveAd, [g] { if (g) g->PressReviveButton(); });
  gate.Bind(RaceCommand::ReviveGem, [g] { if (g) g->PressReviveButtonGem(); });
  gate.Bind(RaceCommand::GiveUp, [g] { if (g) g->PressGiveupButton(); });
  gate.Bind(RaceCommand::Pause, [p] { if (p) p->Pause(); });
  gate.Bind(RaceCommand::Resume, [p] { if (p) p->Resume(); });
  gate.Bind(RaceCommand::Exit, [p] { if (p) p->Exit(); });
  gate.Bind(RaceCommand::Restart, [g] {
    Time::setTimeScale(1);
    if (g) g->RestartEarly();
  });
}

void AddRaceModesAndScreen(RaceContext& race, GameManager* gm, uint64_t pilotSeed) {
  GameObject* root = gm->gameObject();
  // The five handlers are added whatever the mode is; the result hook later asks each whether it
  // is kept.
  GameSingleMode* handlers[] = {root->AddComponent<GameSingleEndless>(), root->AddComponent<GameSingleTime>(),
                                root->AddComponent<GameSingleDistance>(), root->AddComponent<GameSingleMarathon>(),
                                root->AddComponent<GameSingleFree>()};

  RaceHud hud = BuildRaceHud();
  gm->sceneRefs.finishMenu = hud.finishMenu;
  gm->sceneRefs.revivePanel = hud.revivePanel;
  // Too few gems for a revive opens the gem offer over the revive panel.
  gm->sceneRefs.gemPanel = BuildCurrencyPanel(hud.canvas->transform(), MoneyType::GEM);
  gm->sceneRefs.timeNode = hud.timeNode;
  gm->sceneRefs.timeText = hud.timeText;
  // They all get the same HUD nodes, so it doesn't matter which of them ends up running the race.
  for (GameSingleMode* h : handlers) {
    h->sceneRefs.lowSpeedNode = hud.lowSpeedNode;
    h->sceneRefs.lowSpeedTarget = hud.lowSpeedTarget;
    h->sceneRefs.scoreNode = hud.scoreNode;
    h->sceneRefs.distanceNode = hud.gameUI->distanceNode;
    h->sceneRefs.finishLine = gm->sceneRefs.finishLineTemplate;
  }

  // The race scene's input component, with the race screen's on-screen controls.
  InputSystem* input = FindObjectOfType<InputSystem>(true);
  // The search includes inactive objects, so a switched-off input system is reused and not
  // doubled.
  if (!input) input = GameObject::Create("InputSystem")->AddComponent<InputSystem>();
  ConnectControls(hud, input);
  race.input = input;
  race.hud = hud.gameUI;

  auto* binder = GameObject::Create("RaceScreen")->AddComponent<RaceScreenBinder>();
  binder->gameUI = hud.gameUI;
  // Must come before WirePanels, which copies the race out of the binder for its hooks.
  binder->race = &race;
  binder->input = input;
  WirePanels(hud, binder);
  BindCommands(race, gm, hud.pause);

  // The commands are bound by now, so the gate can give the recorded ones again. The early return
  // leaves out the replay button, the ghost and the autopilot.
  if (race.commands.mode() == RaceCommandGate::Mode::Replay) {
    // The race plays itself: its own controls stay hidden and nothing the viewer does drives the bike.
    input->setEnabled(false);
    if (hud.controlsParent) hud.controlsParent->SetActive(false);
    if (hud.pauseButton) hud.pauseButton->gameObject()->SetActive(false);
    AddReplayViewer(race, hud);
    return;
  }
  AddWatchReplayButton(race, hud);
  AddGhostOfBestRun(race, hud);
  const AutoplaySettings& autoplay = AutoplaySettings::getInstance();
  if (autoplay.enabled) {
    auto* pilot = GameObject::Create("Autopilot")->AddComponent<RaceAutopilot>();
    // The bike may not be bound yet; until it is, Ready() answers false.
    pilot->Setup(std::make_unique<LiveAutopilotRace>(Ref<RaceScreenBinder>(binder), Ref<PauseMenu>(hud.pause)),
                 autoplay, pilotSeed);
  }
}

}  // namespace vq::content
