#include "game/race/GameManager.h"

#include <algorithm>

#include "game/common/Global.h"
#include "game/race/RaceLinks.h"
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

GameManager* GameManager::instance = nullptr;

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

void GameManager::Awake() {
  instance = this;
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

  roadSpawner = FindObjectOfType<RoadSpawner>();
  vehicleSpawner = FindObjectOfType<VehicleSpawner>();
  roadManager = FindObjectOfType<RoadManager>();
  if (RoadSpawner* rs = roadSpawner.get()) {
    rs->InitSceneType(sceneType);
    if (RoadManager* rm = roadManager.get()) rm->roadSpawner = rs;
    if (rs->warmPool) rs->WarmPool(1000);  // the road is laid while its newest segment is under 1000 ahead
  }

  for (RaceModeHandler* h : ModeHandlers()) h->InitController();

  if (RoadSpawner* rs = roadSpawner.get()) {
    newRoad = rs->AddNewRoad(rs->transform()->position());
    if (RoadManager* rm = roadManager.get()) rm->AddRoad(newRoad.get());
  }
  if (applySkyToScene) race_scene::SetFog(weatherMode == WeatherMode::FOGGY);
  Global::SetSceneType(SceneType::SINGLE);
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
  bikeCtlr = FindObjectOfType<BikeControl>();
  const int bikeId = Prefs::GetInt("SelectedBikeId", 1);
  if (BikeControl* bike = bikeCtlr.get()) {
    bike->InitBikeId(bikeId);
    if (RaceLinks::GetQualityLevel() <= 4) race_scene::StopBikeShadows(bike->gameObject());
  }
  for (RaceModeHandler* h : ModeHandlers()) h->InitBike();
  if (RaceLinks::analytics) RaceLinks::analytics->levelStart(levelCode);
  _tryId = RaceLinks::Records()->Insert(levelCode, static_cast<int>(wayDireMode), static_cast<int>(sceneType),
                                        static_cast<int>(weatherMode), bikeId);
  beginTime = Time::realtimeAsDouble();
  if (RaceSounds* snd = RaceLinks::Sounds()) snd->PlayBgMusicWithName("BasicMetal");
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
  RoadSpawner* rs = roadSpawner.get();
  if (!last || !bike || !rs) return;
  const Vector3 at = last->transform()->position();
  if (at.z - bike->transform()->position().z >= 1000) return;
  auto* seg = last->GetComponent<RoadSegment>();
  const float len = seg ? seg->GetLen() : 0;
  newRoad = rs->AddNewRoad({at.x, at.y, at.z + len});
  if (RoadManager* rm = roadManager.get()) rm->AddRoad(newRoad.get());
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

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
  if (RaceLinks::ads) RaceLinks::ads->RequestRewardedAd();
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
  if (RaceLinks::analytics) RaceLinks::analytics->rewardAdTouch(ModeName());
  RaceAdService* ads = RaceLinks::ads;
  RewardedAdObject* ad = ads ? ads->getRewardedAd() : nullptr;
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
    ads->ShowRewardedAd();
    reviveCant = 0;
    return;
  }
  ++reviveCant;
  if (RaceLinks::analytics) RaceLinks::analytics->rewardAdCantWatch(ModeName());
  if (RaceDialogs* dlg = RaceLinks::Dialogs()) dlg->ShowMessage("Ad is loading", 3);
}

void GameManager::HandleRewardedAdWatchComplete() {
  Log::info("GameManager.HandleRewardedAdWatchComplete event received");
  isRewardedAdFinished = true;
  if (RaceLinks::analytics) RaceLinks::analytics->rewardAdComplete(ModeName());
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
  const bool paid = RaceLinks::Records()->SubGem(price, BOOKING_REVIVE_SINGLE, note);
  if (paid) {
    DoRevive.Invoke();
    reviveGem += price;
  } else if (GameObject* gems = gemPanel.get()) {
    gems->SetActive(true);
  }
  if (RaceSounds* snd = RaceLinks::Sounds()) snd->playButton();
}

void GameManager::_doRevive() {
  state = RacingGameState::PLAY;
  ++reviveNum;
  HideRevivePanel();
  BikeControl* bike = bikeCtlr.get();
  if (bike) bike->Revive();
  for (GameObject* car : GameObject::FindGameObjectsWithTag("Traffic Car")) race_scene::SetKinematic(car, false);
  if (VehicleSpawner* vs = vehicleSpawner.get()) vs->isActive = true;
  if (bike) race_scene::PauseEngineSounds(bike->gameObject(), false);
}

void GameManager::PressGiveupButton() {
  HideRevivePanel();
  GameEnd(END_CRASH);
  if (RaceSounds* snd = RaceLinks::Sounds()) snd->playGameOver();
}

void GameManager::Finish() {
  state = RacingGameState::FINISH;
  if (VehicleSpawner* vs = vehicleSpawner.get()) vs->isActive = false;
}

void GameManager::GameEnd(int star) {
  if (gameEnded_) return;
  gameEnded_ = true;
  state = RacingGameState::END;
  std::vector<RaceModeHandler*> handlers = ModeHandlers();
  if (handlers.empty()) {
    // No handler fills a reward (a mode without one): the race still ends and is recorded.
    __GameEnd(star, -1);
    return;
  }
  for (RaceModeHandler* h : handlers) h->_GameEnd(star);
}

void GameManager::__GameEnd(int star, int finishTime) {
  RaceLinks::Records()->AddCoin(coinReward, BOOKING_LEVEL_TRY, "");
  RaceLinks::Records()->AddExp(expAdd, "");
  if (GameObject* panel = finishMenu.get()) {
    panel->SetActive(true);
    if (auto* view = race_scene::FindView<ResultPanelView>(panel))
      view->Show(bikeCtlr ? bikeCtlr->gameObject() : nullptr);
  }
  MeasureSession();
  Log::info("session length {} seconds", sessionLength);
  WriteAttemptResult(star, finishTime);
  _TryShowInterstitial(false, 10);
}

void GameManager::WriteAttemptResult(int star, int finishTime) {
  if (_tryId <= 0) return;
  auto stat = GenStatistic();
  stat[STAT_INTER_AD] = std::to_string(_TryShowInterstitial(true, 10));
  if (finishTime <= 0) finishTime = static_cast<int>(deltaTime * 1000);
  RaceLinks::Records()->UpdateResult(_tryId, star, static_cast<int>(totalScore), finishTime, 0, coinReward, stat, "", "");
  if (RaceLinks::reports) RaceLinks::reports->TryReportLevel();
  if (RaceLinks::analytics) RaceLinks::analytics->levelEnd(levelCode);
}

void GameManager::RestartEarly() {
  WriteAttemptResult(END_QUIT_EARLY, static_cast<int>(deltaTime * 1000));
  _TryShowInterstitial(false, 10);
  if (Scene* s = SceneManager::GetActiveScene()) SceneManager::LoadScene(s->name);
}

std::map<std::string, std::string> GameManager::GenStatistic() {
  std::map<std::string, std::string> stat;
  stat[STAT_BOOSTERS] = RaceLinks::Records()->BoostersText(boosters);
  stat[STAT_REVIVE_NUM] = std::to_string(reviveNum);
  stat[STAT_REVIVE_AD] = std::to_string(reviveAd);
  stat[STAT_REVIVE_GEM] = std::to_string(reviveGem);
  stat[STAT_REVIVE_CANT] = std::to_string(reviveCant);
  const BikeControl* bike = bikeCtlr.get();
  stat[STAT_METERS] = std::to_string(bike ? static_cast<int>(bike->DistanceTravelled()) : 0);
  return stat;
}

void GameManager::MeasureSession() { sessionLength = Time::realtimeAsDouble() - beginTime; }

int GameManager::_TryShowInterstitial(bool onlyCheck, float minSessionLen) {
  RaceAdService* ads = RaceLinks::ads;
  if (!ads) return INTER_NO_CONTROLLER;
  MeasureSession();
  if (sessionLength < minSessionLen) return INTER_SESSION_TOO_SHORT;
  const int code = ads->TryShowInterstitial(onlyCheck);
  if (!onlyCheck && RaceLinks::analytics) RaceLinks::analytics->adInterLevelEnd(levelCode, code);
  return code;
}

Routine GameManager::TryShowInterstitialAfter(float delay, float minSessionLen) {
  co_await WaitForSeconds(delay);
  _TryShowInterstitial(false, minSessionLen);
}

void GameManager::ShowRank() {
  if (GameObject* rank = rankPanel.get()) rank->SetActive(true);
  if (RaceLinks::analytics) RaceLinks::analytics->openRank("");
  if (RaceSounds* snd = RaceLinks::Sounds()) snd->playButton();
}

void GameManager::ShowGemPanel() {
  if (GameObject* gems = gemPanel.get()) gems->SetActive(true);
  if (RaceSounds* snd = RaceLinks::Sounds()) snd->playButton();
}

}  // namespace vq
