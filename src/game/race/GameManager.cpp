#include "game/race/GameManager.h"

#include <algorithm>

#include "game/common/Global.h"
#include "game/race/RaceContext.h"
#include "game/race/RaceParts.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/world/RoadManager.h"
#include "game/race/world/RoadSegment.h"
#include "game/race/world/RoadSpawner.h"
#include "game/race/world/VehicleSpawner.h"
#include "game/race/GameManagerScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq {

void SingleReviveAction::Add(const void* receiver, std::function<void()> reaction) {
  Remove(receiver);
  reactions_.emplace_back(receiver, std::move(reaction));
}

void SingleReviveAction::Remove(const void* receiver) {
  std::erase_if(reactions_, [&](const auto& r) { return r.first == receiver; });
}

void SingleReviveAction::Invoke() {
  auto copy = reactions_;  // a reaction may remove itself
  for (auto& r : copy) r.second();
}

RoadSpawner* GameManager::roadSpawner() const { return race_ ? race_->roadSpawner.get() : nullptr; }
RoadManager* GameManager::roadManager() const { return race_ ? race_->roadManager.get() : nullptr; }
VehicleSpawner* GameManager::vehicleSpawner() const { return race_ ? race_->vehicleSpawner.get() : nullptr; }

RaceAdService* GameManager::ads() const { return race_ ? race_->ads.get() : nullptr; }
RaceAnalytics* GameManager::analytics() const { return race_ ? race_->analytics.get() : nullptr; }
RaceSounds* GameManager::sounds() const { return race_ ? race_->sounds.get() : nullptr; }
RaceDialogs* GameManager::dialogs() const { return race_ ? race_->dialogs.get() : nullptr; }
RaceRecords* GameManager::records() const { return race_ ? race_->records.get() : nullptr; }

void GameManager::Awake() {
  race_ = RaceContext::Of(this);
  if (RaceContext* ctx = race_.get()) SceneContext::Claim(ctx->gameManager, this);
  Time::setTimeScale(1);
  state = RacingGameState::PLAY;

  mode = static_cast<SinglePlayMode>(Prefs::GetInt("single_play_mode", static_cast<int>(SinglePlayMode::ENDLESS)));
  wayDireMode = static_cast<WayDireMode>(Prefs::GetInt("single_way_mode", static_cast<int>(WayDireMode::ONE)));
  if (mode != SinglePlayMode::CAREER) {
    if (mode == SinglePlayMode::FREE) wayDireMode = WayDireMode::ONE;
    levelCode = static_cast<int>(mode);
  }
  sceneType = static_cast<PlaySceneType>(Prefs::GetInt("single_play_scene", static_cast<int>(PlaySceneType::Forest)));
  weatherMode = static_cast<WeatherMode>(Prefs::GetInt("last_select_weather", static_cast<int>(WeatherMode::NOON)));
  PickSceneDressing();
  ApplyLightMultiplier();

  if (RoadSpawner* rs = roadSpawner()) {
    rs->InitSceneType(sceneType);
    if (RoadManager* rm = roadManager()) rm->roadSpawner = rs;
    if (rs->warmPool) rs->WarmPool(1000);  // the road is laid while its newest segment is under 1000 ahead
  }

  for (RaceModeHandler* h : ModeHandlers()) h->InitController();

  if (RoadSpawner* rs = roadSpawner()) {
    newRoad = rs->AddNewRoad(rs->transform()->position());
    if (RoadManager* rm = roadManager()) rm->AddRoad(newRoad.get());
  }
  if (applySkyToScene) race_scene::SetFog(weatherMode == WeatherMode::FOGGY);
  Global::SetSceneType(SceneType::SINGLE);
  if (RaceQuality* q = race_ ? race_->quality.get() : nullptr) q->ApplySceneSettings();
  beginTime = Time::realtimeAsDouble();
}

void GameManager::PickSceneDressing() {
  sceneEnvConfig = nullptr;
  for (const auto& c : sceneEnvConfigs)
    if (c.sceneType == sceneType) sceneEnvConfig = &c;
  if (!sceneEnvConfig && !sceneEnvConfigs.empty()) sceneEnvConfig = &sceneEnvConfigs.front();
  if (sceneEnvConfig && !sceneEnvConfig->skyboxes.empty() && applySkyToScene) {
    const SceneWeatherSkybox& sky = sceneEnvConfig->getWeatherConfig(weatherMode);
    race_scene::SetSky(sky.skybox, sky.ambientColor);
  }
  const WeatherMode dressed = DressedWeather(weatherMode);
  weatherEnvConfig = nullptr;
  for (const auto& w : weatherEnvConfigs)
    if (w.weather == dressed) weatherEnvConfig = &w;
  if (!weatherEnvConfig && !weatherEnvConfigs.empty()) weatherEnvConfig = &weatherEnvConfigs.front();
}

void GameManager::ApplyLightMultiplier() {
  if (!weatherEnvConfig) return;
  race_scene::ScaleLights(envLights, weatherEnvConfig->lightMultiplier);
}

void GameManager::Start() {
  audioSourceWind = race_scene::MakeWindSource(gameObject(), windSound);
  RaceContext* ctx = race_.get();
  if (ctx) bikeCtlr = ctx->bike;
  const int bikeId = Prefs::GetInt("SelectedBikeId", 1);
  if (BikeControl* bike = bikeCtlr.get()) {
    bike->InitBikeId(bikeId);
    if (RaceQualityLevel(ctx) <= 4) race_scene::StopBikeShadows(bike->gameObject());
  }
  for (RaceModeHandler* h : ModeHandlers()) h->InitBike();
  if (RaceAnalytics* a = analytics()) a->levelStart(levelCode);
  if (RaceRecords* rec = records())
    _tryId = rec->Insert(levelCode, static_cast<int>(wayDireMode), static_cast<int>(sceneType),
                         static_cast<int>(weatherMode), bikeId);
  beginTime = Time::realtimeAsDouble();
  if (RaceSounds* snd = sounds()) snd->PlayBgMusicWithName("BasicMetal");
  if (GameObject* rank = rankPanel.get()) {
    if (auto* view = race_scene::FindView<RankPanelView>(rank)) view->InitLevel(levelCode);
    rank->SetActive(false);
  }
}

void GameManager::Update() {
  if (state == RacingGameState::PLAY) {
    const float dt = Time::deltaTime();
    deltaTime += dt;
    if (BikeControl* bike = bikeCtlr.get(); bike && bike->speed >= 70) totalScore += bike->speed * (dt * 0.05f);
  }
  ExtendRoad();
}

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

void GameManager::OnDestroy() {}

std::vector<RaceModeHandler*> GameManager::ModeHandlers() const {
  std::vector<RaceModeHandler*> out;
  for (auto& c : gameObject()->components())
    if (auto* h = dynamic_cast<RaceModeHandler*>(c.get()); h && h->Kept()) out.push_back(h);
  return out;
}

void GameManager::AddScore(float Score) {
  race_scene::PlayOnce(audioSourceWind);
  totalScore += Score;
}

void GameManager::GameOver() {
  state = RacingGameState::OVER;
  ShowRevivePanel();
  if (RaceAdService* a = ads()) a->RequestRewardedAd();
  if (BikeControl* bike = bikeCtlr.get()) race_scene::PauseEngineSounds(bike->gameObject(), true);
}

void GameManager::ShowRevivePanel() {
  GameObject* panel = revivePanel.get();
  if (!panel) return;
  panel->SetActive(true);
  if (auto* view = race_scene::FindView<RevivePanelView>(panel)) view->SetMoney(getRevivePrice());
}

void GameManager::HideRevivePanel() {
  if (GameObject* panel = revivePanel.get()) panel->SetActive(false);
}

int GameManager::getRevivePrice() const {
  // Only ads that paid out count against the paid revives, and the price never drops below the first.
  const int price = std::min(FIRST_REVIVE_PRICE + 5 * (reviveNum - reviveAdRewarded), MAX_REVIVE_PRICE);
  return std::max(price, FIRST_REVIVE_PRICE);
}

void GameManager::PressReviveButton() {
  if (RaceAnalytics* a = analytics()) a->rewardAdTouch(ModeName());
  RaceAdService* adService = ads();
  RewardedAdObject* ad = adService ? adService->getRewardedAd() : nullptr;
  if (ad && ad->IsLoaded()) {
    if (ad != lastRewardedAd) {
      Ref<GameManager> self(this);
      ad->addRewardedAdOnUserEarnedReward([self] {
        if (GameManager* gm = self.get()) gm->HandleRewardedAdWatchComplete();
      });
      ad->addRewardedAdOnAdClosed([self] {
        if (GameManager* gm = self.get()) gm->HandleRewardedAdClosed();
      });
      lastRewardedAd = ad;
    }
    adService->ShowRewardedAd();
    reviveCant = 0;
    return;
  }
  ++reviveCant;
  if (RaceAnalytics* a = analytics()) a->rewardAdCantWatch(ModeName());
  if (RaceDialogs* dlg = dialogs()) dlg->ShowMessage("Ad is loading", 3);
}

void GameManager::HandleRewardedAdWatchComplete() {
  Log::info("GameManager.HandleRewardedAdWatchComplete event received");
  isRewardedAdFinished = true;
  if (RaceAnalytics* a = analytics()) a->rewardAdComplete(ModeName());
}

void GameManager::HandleRewardedAdClosed() {
  Log::info("GameManager.HandleRewardedAdClosed event received");
  StartCoroutine(ReviveAfterAdClosed());
}

Routine GameManager::ReviveAfterAdClosed() {
  co_await WaitForSecondsRealtime(0.1f);
  ++reviveAd;
  if (isRewardedAdFinished) {
    ++reviveAdRewarded;
    DoRevive.Invoke();
  }
  isRewardedAdFinished = false;
}

void GameManager::PressReviveButtonGem() {
  const int price = getRevivePrice();
  const std::string note = std::to_string(levelCode) + "_" + std::to_string(reviveNum + 1);
  RaceRecords* rec = records();
  const bool paid = rec && rec->SubGem(price, BOOKING_REVIVE_SINGLE, note);
  if (paid) {
    DoRevive.Invoke();
    reviveGem += price;
  } else if (GameObject* gems = gemPanel.get()) {
    gems->SetActive(true);
  }
  if (RaceSounds* snd = sounds()) snd->playButton();
}

void GameManager::_doRevive() {
  state = RacingGameState::PLAY;
  ++reviveNum;
  HideRevivePanel();
  BikeControl* bike = bikeCtlr.get();
  if (bike) bike->Revive();
  for (GameObject* car : GameObject::FindGameObjectsWithTag("Traffic Car")) race_scene::SetKinematic(car, false);
  if (VehicleSpawner* vs = vehicleSpawner()) vs->isActive = true;
  if (bike) race_scene::PauseEngineSounds(bike->gameObject(), false);
}

void GameManager::PressGiveupButton() {
  HideRevivePanel();
  GameEnd(END_CRASH);
  if (RaceSounds* snd = sounds()) snd->playGameOver();
}

void GameManager::Finish() {
  state = RacingGameState::FINISH;
  if (VehicleSpawner* vs = vehicleSpawner()) vs->isActive = false;
}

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

void GameManager::FinishGameEnd(int star, int finishTime) {
  if (RaceRecords* rec = records()) {
    rec->AddCoin(coinReward, BOOKING_LEVEL_TRY, "");
    rec->AddExp(expAdd, "");
  }
  if (GameObject* panel = finishMenu.get()) {
    panel->SetActive(true);
    if (auto* view = race_scene::FindView<ResultPanelView>(panel))
      view->Show(bikeCtlr ? bikeCtlr->gameObject() : nullptr);
  }
  MeasureSession();
  Log::info("session length {} seconds", sessionLength);
  WriteAttemptResult(star, finishTime);
  TryInterstitial(false, 10);
}

void GameManager::WriteAttemptResult(int star, int finishTime) {
  RaceRecords* rec = records();
  if (_tryId <= 0 || !rec) return;
  auto stat = GenStatistic();
  stat[STAT_INTER_AD] = std::to_string(TryInterstitial(true, 10));
  if (finishTime <= 0) finishTime = static_cast<int>(deltaTime * 1000);
  rec->UpdateResult(_tryId, star, static_cast<int>(totalScore), finishTime, 0, coinReward, stat, "", "");
  if (RaceReportUploader* up = race_ ? race_->reports.get() : nullptr) up->TryReportLevel();
  if (RaceAnalytics* a = analytics()) a->levelEnd(levelCode);
}

void GameManager::RestartEarly() {
  WriteAttemptResult(END_QUIT_EARLY, static_cast<int>(deltaTime * 1000));
  TryInterstitial(false, 10);
  if (Scene* s = SceneManager::GetActiveScene()) SceneManager::LoadScene(s->name);
}

std::map<std::string, std::string> GameManager::GenStatistic() {
  std::map<std::string, std::string> stat;
  RaceRecords* rec = records();
  stat[STAT_BOOSTERS] = rec ? rec->BoostersText(boosters) : "";
  stat[STAT_REVIVE_NUM] = std::to_string(reviveNum);
  stat[STAT_REVIVE_AD] = std::to_string(reviveAd);
  stat[STAT_REVIVE_GEM] = std::to_string(reviveGem);
  stat[STAT_REVIVE_CANT] = std::to_string(reviveCant);
  const BikeControl* bike = bikeCtlr.get();
  stat[STAT_METERS] = std::to_string(bike ? static_cast<int>(bike->DistanceTravelled()) : 0);
  return stat;
}

void GameManager::MeasureSession() { sessionLength = Time::realtimeAsDouble() - beginTime; }

int GameManager::TryInterstitial(bool onlyCheck, float minSessionLen) {
  RaceAdService* ad = ads();
  if (!ad) return INTER_NO_CONTROLLER;
  MeasureSession();
  if (sessionLength < minSessionLen) return INTER_SESSION_TOO_SHORT;
  const int code = ad->TryShowInterstitial(onlyCheck);
  if (RaceAnalytics* a = analytics(); a && !onlyCheck) a->adInterLevelEnd(levelCode, code);
  return code;
}

Routine GameManager::TryShowInterstitialAfter(float delay, float minSessionLen) {
  co_await WaitForSeconds(delay);
  TryInterstitial(false, minSessionLen);
}

void GameManager::ShowRank() {
  if (GameObject* rank = rankPanel.get()) rank->SetActive(true);
  if (RaceAnalytics* a = analytics()) a->openRank("");
  if (RaceSounds* snd = sounds()) snd->playButton();
}

void GameManager::ShowGemPanel() {
  if (GameObject* gems = gemPanel.get()) gems->SetActive(true);
  if (RaceSounds* snd = sounds()) snd->playButton();
}

}  // namespace vq
