/*
 * Takes a race from set-up to its recorded result. Awake reads the preferences, prepares the
 * scenery and lays the first segment; Start connects the bike and opens the attempt; Update then
 * runs the clock and extends the road. A crash leads through GameOver to the revive panel, and
 * from there either back to PLAY or, by giving up, into GameEnd. GameEnd hands over to the mode
 * handlers, and FinishGameEnd pays and records. The gameEnded_ latch, once set, turns late
 * crashes, revives and finishes away.
 */
#include "game/race/GameManager.h"

#include <algorithm>

#include "game/common/Global.h"
#include "game/race/GameManagerScene.h"
#include "game/race/RaceContext.h"
#include "game/race/RaceParts.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/session/RaceScore.h"
#include "game/race/world/RoadManager.h"
#include "game/race/world/RoadSegment.h"
#include "game/race/world/RoadSpawner.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq {

// A receiver holds at most one reaction: adding again replaces the earlier one and moves it to the
// end of the calling order.
void SingleReviveAction::Add(const void* receiver, std::function<void()> reaction) {
  Remove(receiver);
  reactions_.emplace_back(receiver, std::move(reaction));
}

void SingleReviveAction::Remove(const void* receiver) {
  std::erase_if(reactions_, [&](const auto& r) { return r.first == receiver; });
}

// Reactions run in the order they were added. One added during the call waits for the next Invoke,
// because only the copy is walked.
void SingleReviveAction::Invoke() {
  auto copy = reactions_;  // a reaction may remove itself
  for (auto& r : copy) r.second();
}

RoadSpawner* GameManager::roadSpawner() const { return race_ ? race_->roadSpawner.get() : nullptr; }
RoadManager* GameManager::roadManager() const { return race_ ? race_->roadManager.get() : nullptr; }
VehicleSpawner* GameManager::vehicleSpawner() const { return race_ ? race_->vehicleSpawner.get() : nullptr; }

// Collected afresh on each call, since a service can come and go during the race. Without a
// context the set is empty, so callers test the pointer they take from it.
ReviveFlow::Services GameManager::Services() const {
  RaceContext* ctx = race_.get();
  if (!ctx) return {};
  return {ctx->ads.get(), ctx->analytics.get(), ctx->dialogs.get(), ctx->records.get()};
}
RaceAnalytics* GameManager::analytics() const { return race_ ? race_->analytics.get() : nullptr; }
RaceSounds* GameManager::sounds() const { return race_ ? race_->sounds.get() : nullptr; }
RaceRecords* GameManager::records() const { return race_ ? race_->records.get() : nullptr; }

void GameManager::Awake() {
  race_ = RaceContext::Of(this);
  // From here on the context answers IsPlaying, Mode and WayDireMode from this manager instead of
  // from its defaults.
  if (RaceContext* ctx = race_.get()) SceneContext::Claim(ctx->gameManager, this);
  Time::setTimeScale(1);
  state = RacingGameState::PLAY;

  mode = static_cast<SinglePlayMode>(Prefs::GetInt("single_play_mode", static_cast<int>(SinglePlayMode::ENDLESS)));
  wayDireMode = static_cast<WayDireMode>(Prefs::GetInt("single_way_mode", static_cast<int>(WayDireMode::ONE)));
  // Outside CAREER the mode's own number serves as level code, so with nothing stored levelCode
  // becomes 9901, the number of ENDLESS. FREE overrides a stored way mode with ONE. CAREER leaves
  // levelCode as it is here.
  if (mode != SinglePlayMode::CAREER) {
    if (mode == SinglePlayMode::FREE) wayDireMode = WayDireMode::ONE;
    levelCode = static_cast<int>(mode);
  }
  sceneType = static_cast<PlaySceneType>(Prefs::GetInt("single_play_scene", static_cast<int>(PlaySceneType::Forest)));
  weatherMode = static_cast<WeatherMode>(Prefs::GetInt("last_select_weather", static_cast<int>(WeatherMode::NOON)));
  dressing_.Dress(sceneRefs.sceneEnvConfigs, sceneRefs.weatherEnvConfigs, sceneRefs.envLights, sceneType, weatherMode,
                  sceneRefs.applySkyToScene);

  // The scene type is set before the pool is warmed or a segment is laid, and the road manager
  // gets its spawner before the first AddRoad.
  if (RoadSpawner* rs = roadSpawner()) {
    rs->InitSceneType(sceneType);
    if (RoadManager* rm = roadManager()) rm->roadSpawner = rs;
    if (rs->warmPool) rs->WarmPool(1000);  // the road is laid while its newest segment is under 1000 ahead
  }

  // Handlers are set up once mode, levelCode and scenery are known, but before the first segment
  // exists.
  for (RaceModeHandler* h : ModeHandlers()) h->InitController();

  if (RoadSpawner* rs = roadSpawner()) {
    // The first segment lies at the spawner's own position. ExtendRoad measures from newRoad, so
    // without this one the road would never grow.
    newRoad = rs->AddNewRoad(rs->transform()->position());
    if (RoadManager* rm = roadManager()) rm->AddRoad(newRoad.get());
  }
  if (sceneRefs.applySkyToScene) SceneDressing::ApplyFog(weatherMode);
  Global::SetSceneType(SceneType::SINGLE);
  if (RaceQuality* q = race_ ? race_->quality.get() : nullptr) q->ApplySceneSettings();
  attempt_.StartClock(Time::realtimeAsDouble());
}

// The bike is taken from the context here and not in Awake, because the parts claim their slots
// while waking and the bike may not have done so by then.
void GameManager::Start() {
  audioSourceWind = race_scene::MakeWindSource(gameObject(), sceneRefs.windSound);
  RaceContext* ctx = race_.get();
  if (ctx) bikeCtlr = ctx->bike;
  const int bikeId = Prefs::GetInt("SelectedBikeId", 1);
  if (BikeControl* bike = bikeCtlr.get()) {
    bike->InitBikeId(bikeId);
    // Levels run from 0 to 5, so 4 and below lose the received shadows and only 5 keeps them.
    if (RaceQualityLevel(ctx) <= 4) race_scene::StopBikeShadows(bike->gameObject());
    race_scene::HideDecals(bike->gameObject());
  }
  // Runs after the bike has its id, so a handler finds bikeCtlr set and the bike initialised.
  for (RaceModeHandler* h : ModeHandlers()) h->InitBike();
  if (RaceAnalytics* a = analytics()) a->levelStart(levelCode);
  attempt_.Begin(records(), levelCode, static_cast<int>(wayDireMode), static_cast<int>(sceneType),
                 static_cast<int>(weatherMode), bikeId, Time::realtimeAsDouble());
  if (RaceSounds* snd = sounds()) snd->PlayBgMusicWithName("BasicMetal");
  if (GameObject* rank = sceneRefs.rankPanel.get()) {
    // The panel learns its level before it is hidden; ShowRank later only has to switch it on.
    if (auto* view = race_scene::FindView<RankPanelView>(rank)) view->InitLevel(levelCode);
    rank->SetActive(false);
  }
}

// Clock and riding score grow only in PLAY, so time spent at the revive panel is not counted and a
// revived race carries on from its old values. The road is extended in every state.
void GameManager::Update() {
  if (state == RacingGameState::PLAY) {
    const float dt = Time::deltaTime();
    deltaTime += dt;
    if (BikeControl* bike = bikeCtlr.get()) totalScore += RaceScore::ForRiding(bike->speed, dt);
  }
  ExtendRoad();
}

// Adds at most one segment per call, when the newest one starts less than 1000 ahead of the bike.
// With the newest at z 5200, 200 long, and the bike at 4300, the gap is 900 and the next segment
// starts at 5400; with the bike at 4200 the gap is exactly 1000 and nothing is laid. The road
// keeps its x and y and grows along z only.
void GameManager::ExtendRoad() {
  GameObject* last = newRoad.get();
  BikeControl* bike = bikeCtlr.get();
  RoadSpawner* rs = roadSpawner();
  if (!last || !bike || !rs) return;
  const Vector3 at = last->transform()->position();
  if (at.z - bike->transform()->position().z >= 1000) return;
  auto* seg = last->GetComponent<RoadSegment>();
  const float len = seg ? seg->GetLen() : 0;
  newRoad = rs->AddNewRoad({at.x, at.y, at.z + len});
  if (RoadManager* rm = roadManager()) rm->AddRoad(newRoad.get());
}

// Returns a snapshot, so callers do not walk the component list itself while handlers run.
// Handlers whose Kept() is false are left out.
std::vector<RaceModeHandler*> GameManager::ModeHandlers() const {
  std::vector<RaceModeHandler*> out;
  for (auto& c : gameObject()->components())
    if (auto* h = dynamic_cast<RaceModeHandler*>(c.get()); h && h->Kept()) out.push_back(h);
  return out;
}

// Each award also plays the wind sound once; without a source or clip the score is still added.
void GameManager::AddScore(float Score) {
  race_scene::PlayOnce(audioSourceWind.get());
  totalScore += Score;
}

bool GameManager::IgnoredAfterEnd(const char* what) const {
  if (!gameEnded_) return false;
  Log::info("GameManager.{} ignored: the race has ended", what);
  return true;
}

void GameManager::GameOver() {
  // A crash in the very frame the race ended (a time race's clock running out) reaches us half a
  // second later; the result stands and no revive is offered.
  if (IgnoredAfterEnd("GameOver")) return;
  state = RacingGameState::OVER;
  ShowRevivePanel();
  // Requested as the panel opens, which gives an ad the player's thinking time to load.
  if (RaceAdService* a = Services().ads) a->RequestRewardedAd();
  if (BikeControl* bike = bikeCtlr.get()) race_scene::PauseEngineSounds(bike->gameObject(), true);
}

void GameManager::ShowRevivePanel() {
  if (IgnoredAfterEnd("ShowRevivePanel")) return;
  GameObject* panel = sceneRefs.revivePanel.get();
  if (!panel) return;
  panel->SetActive(true);
  if (auto* view = race_scene::FindView<RevivePanelView>(panel)) view->SetMoney(getRevivePrice());
}

void GameManager::HideRevivePanel() {
  if (GameObject* panel = sceneRefs.revivePanel.get()) panel->SetActive(false);
}

// The callbacks hold a Ref and not a bare this, because the ad may end after the manager is gone;
// self.get() is then null and nothing happens. Earning the reward and closing the ad arrive as
// separate events, and only the close leads on to the revive.
void GameManager::PressReviveButton() {
  if (IgnoredAfterEnd("PressReviveButton")) return;
  Ref<GameManager> self(this);
  revive_.PressAd(Services(), ModeName(), [self](RewardedAdObject& ad) {
    ad.addRewardedAdOnUserEarnedReward([self] {
      if (GameManager* gm = self.get()) gm->HandleRewardedAdWatchComplete();
    });
    ad.addRewardedAdOnAdClosed([self] {
      if (GameManager* gm = self.get()) gm->HandleRewardedAdClosed();
    });
  });
}

void GameManager::HandleRewardedAdWatchComplete() {
  Log::info("GameManager.HandleRewardedAdWatchComplete event received");
  revive_.RewardEarned(Services(), ModeName());
}

void GameManager::HandleRewardedAdClosed() {
  Log::info("GameManager.HandleRewardedAdClosed event received");
  StartCoroutine(ReviveAfterAdClosed());
}

// The wait is in real time, so the race's time scale does not stretch it. AdClosed is asked after
// the wait, which lets a reward reported up to 0.1 seconds after the close still register. It also
// stands first in the condition, so the revive flow hears of the close even when the race has
// ended.
Routine GameManager::ReviveAfterAdClosed() {
  co_await WaitForSecondsRealtime(0.1f);
  if (revive_.AdClosed() && !IgnoredAfterEnd("ReviveAfterAdClosed")) DoRevive.Invoke();
}

void GameManager::PressReviveButtonGem() {
  if (IgnoredAfterEnd("PressReviveButtonGem")) return;
  // The revive is announced only when PressGems returns true; otherwise the gem panel opens and
  // the race stays in OVER.
  if (revive_.PressGems(Services(), levelCode)) DoRevive.Invoke();
  else if (GameObject* gems = sceneRefs.gemPanel.get()) gems->SetActive(true);
  if (RaceSounds* snd = sounds()) snd->playButton();
}

// Resumes the same race: totalScore and deltaTime are left alone. The state returns to PLAY before
// the bike revives, so anything that asks the context during Revive is told the race is on.
void GameManager::_doRevive() {
  if (IgnoredAfterEnd("_doRevive")) return;
  state = RacingGameState::PLAY;
  revive_.Revived();
  HideRevivePanel();
  BikeControl* bike = bikeCtlr.get();
  if (bike) bike->Revive();
  // Non-kinematic bodies are moved by physics again.
  for (GameObject* car : GameObject::FindGameObjectsWithTag("Traffic Car")) race_scene::SetKinematic(car, false);
  if (VehicleSpawner* vs = vehicleSpawner()) vs->isActive = true;
  if (bike) race_scene::PauseEngineSounds(bike->gameObject(), false);
}

void GameManager::PressGiveupButton() {
  HideRevivePanel();
  GameEnd(END_CRASH);
  if (RaceSounds* snd = sounds()) snd->playGameOver();
}

// Stops the clock and new traffic but does not end the race: gameEnded_ stays false, and GameEnd
// must still follow for the result to be paid and recorded.
void GameManager::Finish() {
  if (IgnoredAfterEnd("Finish")) return;
  state = RacingGameState::FINISH;
  if (VehicleSpawner* vs = vehicleSpawner()) vs->isActive = false;
}

// The latch is set before any handler runs, so a handler that calls GameEnd again changes nothing.
// With handlers present, this method does not call FinishGameEnd itself; that is left to them once
// the reward is filled.
void GameManager::GameEnd(int star) {
  if (gameEnded_) return;
  gameEnded_ = true;
  state = RacingGameState::END;
  std::vector<RaceModeHandler*> handlers = ModeHandlers();
  if (handlers.empty()) {
    // No handler fills a reward (a mode without one): the race still ends and is recorded.
    FinishGameEnd(star, -1);
    return;
  }
  for (RaceModeHandler* h : handlers) h->ModeGameEnd(star);
}

// Must run once per race, as it does not test gameEnded_ and would pay the reward again. The
// result is written before the interstitial is tried, so the record does not wait on an ad.
void GameManager::FinishGameEnd(int star, int finishTime) {
  if (RaceRecords* rec = records()) {
    rec->AddCoin(coinReward, BOOKING_LEVEL_TRY, "");
    rec->AddExp(expAdd, "");
  }
  if (GameObject* panel = sceneRefs.finishMenu.get()) {
    panel->SetActive(true);
    if (auto* view = race_scene::FindView<ResultPanelView>(panel))
      view->Show(bikeCtlr ? bikeCtlr->gameObject() : nullptr);
  }
  MeasureSession();
  Log::info("session length {} seconds", attempt_.sessionLength);
  WriteAttemptResult(star, finishTime);
  TryInterstitial(false, 10);
}

void GameManager::WriteAttemptResult(int star, int finishTime) {
  RaceRecords* rec = records();
  if (!attempt_.HasRow() || !rec) return;
  auto stat = GenStatistic();
  // Only checks and shows nothing; the code goes into the statistics as text. A 6 second session
  // with an ad service running stores "4", and a race without one stores "8".
  stat[STAT_INTER_AD] = std::to_string(TryInterstitial(true, 10));
  attempt_.Complete(*rec, race_ ? race_->reports.get() : nullptr, analytics(),
                    {levelCode, star, totalScore, finishTime, deltaTime, coinReward}, stat);
}

void GameManager::RestartEarly() {
  // An ended race keeps the result it was given; only the reload remains to do.
  if (!gameEnded_) {
    // The race clock is passed in milliseconds: 42.5 seconds becomes 42500. No reward is paid on
    // this path, since FinishGameEnd is not called.
    WriteAttemptResult(END_QUIT_EARLY, static_cast<int>(deltaTime * 1000));
    TryInterstitial(false, 10);
  }
  // A copy: outside a frame the load replaces the scene, and its name with it, at once.
  if (const Scene* s = SceneManager::GetActiveScene()) SceneManager::LoadScene(std::string(s->name));
}

std::map<std::string, std::string> GameManager::GenStatistic() {
  const BikeControl* bike = bikeCtlr.get();
  return attempt_.Statistic(records(), revive_, bike ? bike->DistanceTravelled() : 0);
}

void GameManager::MeasureSession() { attempt_.MeasureSession(Time::realtimeAsDouble()); }

// The first obstacle decides the code: no service, then too short a session, then whatever the ad
// service answers. Analytics hears only of real attempts, not of checks.
int GameManager::TryInterstitial(bool onlyCheck, float minSessionLen) {
  RaceAdService* ad = Services().ads;
  if (!ad) return INTER_NO_CONTROLLER;
  MeasureSession();
  if (attempt_.sessionLength < minSessionLen) return INTER_SESSION_TOO_SHORT;
  const int code = ad->TryShowInterstitial(onlyCheck);
  if (RaceAnalytics* a = analytics(); a && !onlyCheck) a->adInterLevelEnd(levelCode, code);
  return code;
}

// The session is measured after the delay, so the delay counts towards the minimum: 7 seconds at
// the call plus a delay of 3 meets a minimum of 10.
Routine GameManager::TryShowInterstitialAfter(float delay, float minSessionLen) {
  co_await WaitForSeconds(delay);
  TryInterstitial(false, minSessionLen);
}

void GameManager::ShowRank() {
  if (GameObject* rank = sceneRefs.rankPanel.get()) rank->SetActive(true);
  if (RaceAnalytics* a = analytics()) a->openRank("");
  if (RaceSounds* snd = sounds()) snd->playButton();
}

void GameManager::ShowGemPanel() {
  if (GameObject* gems = sceneRefs.gemPanel.get()) gems->SetActive(true);
  if (RaceSounds* snd = sounds()) snd->playButton();
}

}  // namespace vq
