/*
 * Carries out the mode handlers' requests on the race scene, so that handlers need not touch the
 * manager, bike, rider or HUD themselves. Each call looks its target up again through the stored
 * references; when a target is gone, queries return a neutral value and commands do nothing. The
 * session's own state is small: the last timer text and the seconds ridden the wrong way. The
 * order of calls is left to the handler, which matters most when a race is being finished.
 */
#include "game/race/modes/GameManagerModeSession.h"

#include <cmath>

#include "game/config/AchieveConfig.h"
#include "game/data/DataAchieve.h"
#include "game/race/GameManagerScene.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/PlayerController.h"
#include "game/race/modes/GameSingleMode.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vq {

namespace {
Text* Label(GameObject* go) { return go ? go->GetComponent<Text>() : nullptr; }
}  // namespace

std::unique_ptr<ModeSession> GameManagerModeSession::Make(GameSingleMode* owner, RaceContext& race) {
  if (!race.gameManager) return nullptr;
  return std::make_unique<GameManagerModeSession>(owner, race);
}

// The owner is held as a plain pointer and used without a null check, so it must outlive the
// session.
GameManagerModeSession::GameManagerModeSession(GameSingleMode* owner, RaceContext& race)
    : owner_(owner), race_(&race), manager_(race.gameManager) {}

// The bike comes from the session manager but the rider from the race context, so one can be
// present without the other.
BikeControl* GameManagerModeSession::bike() const {
  GameManager* m = gm();
  return m ? m->bikeCtlr.get() : nullptr;
}

PlayerController* GameManagerModeSession::rider() const {
  RaceContext* race = race_.get();
  return race ? race->rider.get() : nullptr;
}

// With no manager the mode reads as 0 and the way direction as 1.
int GameManagerModeSession::Mode() const { return gm() ? static_cast<int>(gm()->mode) : 0; }
int GameManagerModeSession::WayDireMode() const { return gm() ? static_cast<int>(gm()->wayDireMode) : 1; }
bool GameManagerModeSession::IsPlaying() const { return gm() && gm()->IsPlaying(); }

void GameManagerModeSession::EnterFinish() {
  // Only the state changes here; the results follow through a separate GameEnd or FinishGameEnd
  // call.
  if (gm()) gm()->state = GameManager::RacingGameState::FINISH;
}

float GameManagerModeSession::TotalScore() const { return gm() ? gm()->totalScore : 0; }
void GameManagerModeSession::SetTotalScore(float s) {
  if (gm()) gm()->totalScore = s;
}

void GameManagerModeSession::SetReward(const RaceReward& r) {
  GameManager* m = gm();
  if (!m) return;
  m->coinRewardDistance = r.coinRewardDistance;
  m->coinRewardNearMiss = r.coinRewardNearMiss;
  m->coinRewardHighSpeed = r.coinRewardHighSpeed;
  m->coinRewardWrongWay = r.coinRewardWrongWay;
  // The total is copied as given and not summed from the four parts above.
  m->coinReward = r.coinReward;
  m->expAdd = r.expAdd;
}

void GameManagerModeSession::GameOver() {
  if (gm()) gm()->GameOver();
}
void GameManagerModeSession::GameEnd(int star) {
  if (gm()) gm()->GameEnd(star);
}
void GameManagerModeSession::FinishGameEnd(int star, int finishTimeMs) {
  if (gm()) gm()->FinishGameEnd(star, finishTimeMs);
}
void GameManagerModeSession::DoReviveBike() {
  if (gm()) gm()->_doRevive();
}

void GameManagerModeSession::AddReviveReaction(GameSingleMode* h, std::function<void()> f) {
  // The reaction is registered under h, the same key RemoveReviveReaction uses to take it off.
  if (gm()) gm()->DoRevive.Add(h, std::move(f));
}
void GameManagerModeSession::RemoveReviveReaction(GameSingleMode* h) {
  if (gm()) gm()->DoRevive.Remove(h);
}

void GameManagerModeSession::SubscribeGameOver(GameSingleMode* h, std::function<void()> f) {
  // Game-over reactions hang on the race context, unlike the revive reactions, which hang on the
  // manager.
  if (RaceContext* race = race_.get()) race->OnGameOver.Add(h, std::move(f));
}
void GameManagerModeSession::UnsubscribeGameOver(GameSingleMode* h) {
  if (RaceContext* race = race_.get()) race->OnGameOver.Remove(h);
}

void GameManagerModeSession::SetTrafficSpawnerActive(bool active) {
  // Sets the spawner's flag only; cars already on the road are left to FreezeRiderAndTraffic.
  if (RaceContext* race = race_.get())
    if (VehicleSpawner* vs = race->vehicleSpawner.get()) vs->isActive = active;
}

void GameManagerModeSession::DisableBikeControl() {
  // Switches off the control component but leaves the bike's body alone. The goal modes' finish
  // does this first and freezes the body a second later.
  if (BikeControl* b = bike()) b->setEnabled(false);
}

void GameManagerModeSession::FreezeRiderAndTraffic() {
  if (BikeControl* b = bike()) race_scene::SetKinematic(b->gameObject(), true);
  // Cars are found by tag at the moment of the call, so one spawned afterwards would not be
  // frozen. Stop the spawner first, as the goal modes do.
  for (GameObject* car : GameObject::FindGameObjectsWithTag("Traffic Car")) race_scene::SetKinematic(car, true);
}

// Goal modes measure the finish line from here; without a spawn point they measure from 0.
float GameManagerModeSession::SpawnPointZ() const {
  GameManager* m = gm();
  GameObject* sp = m ? m->sceneRefs.spawnPoint.get() : nullptr;
  return sp ? sp->transform()->position().z : 0;
}

void GameManagerModeSession::CreateFinishLine(float z) {
  // The line stands at x = 0 and y = 0, so only its place along z depends on the race.
  if (owner_->sceneRefs.finishLine) Instantiate(owner_->sceneRefs.finishLine, {0, 0, z}, Quaternion::identity());
}

void GameManagerModeSession::SetTimerVisible(bool visible) {
  if (GameManager* m = gm())
    if (GameObject* node = m->sceneRefs.timeNode.get()) node->SetActive(visible);
}

void GameManagerModeSession::SetTimerText(const std::string& text) {
  // Stored before the label is looked up, so timerText() gives the latest text even when the scene
  // has no label.
  timerText_ = text;
  if (GameManager* m = gm())
    if (Text* label = Label(m->sceneRefs.timeText.get())) label->setText(text);
}

void GameManagerModeSession::SetTimerColor(Color c) {
  if (GameManager* m = gm())
    if (Text* label = Label(m->sceneRefs.timeText.get())) label->setColor(c);
}

void GameManagerModeSession::SetLowSpeedWarning(bool shown) {
  // A handler may repeat the same state; the node is switched only when it differs.
  if (GameObject* node = owner_->sceneRefs.lowSpeedNode.get(); node && node->activeSelf() != shown) node->SetActive(shown);
}

void GameManagerModeSession::SetLowSpeedTarget(float kmh) {
  // The countdown stops at the limit itself, so the whole number at or above it is what to reach.
  if (Text* label = owner_->sceneRefs.lowSpeedTarget.get())
    label->setText(std::to_string(static_cast<int>(std::ceil(kmh))) + " km/h");
}

void GameManagerModeSession::UseFreeModeHud() {
  GameObject* score = owner_->sceneRefs.scoreNode.get();
  GameObject* distance = owner_->sceneRefs.distanceNode.get();
  if (!score) return;
  score->SetActive(false);
  // The score is already hidden at this point, so a scene without a distance node simply shows
  // neither.
  if (!distance) return;
  // On the race screen both are anchored rectangles: take the score's anchors too, so the distance
  // lands where the score was whichever corner each was anchored to.
  auto* from = dynamic_cast<RectTransform*>(score->transform());
  auto* to = dynamic_cast<RectTransform*>(distance->transform());
  // Both casts must succeed, since anchors can be copied only between two rectangles. The anchors
  // and pivot are set before the position because an anchored position is measured from them.
  if (from && to) {
    to->setAnchors(from->anchorMin(), from->anchorMax());
    to->setPivot(from->pivot());
    to->setAnchoredPosition(from->anchoredPosition());
  } else {
    // Plain transforms have no anchors, so the local position is copied; it marks the same spot
    // only if both nodes share the same parent space.
    distance->transform()->setLocalPosition(score->transform()->localPosition());
  }
}

void GameManagerModeSession::PostAchieve(int type, int64_t value) {
  // The type is converted by number, so the constants handlers pass must match the values of
  // AchieveType.
  DataAchieve::getInstance()->Post(static_cast<AchieveType>(type), static_cast<int>(value));
}

float GameManagerModeSession::BikeSpeed() const {
  const BikeControl* b = bike();
  return b ? b->speed : 0;
}

float GameManagerModeSession::BikeTopSpeed() const {
  const BikeControl* b = bike();
  return b ? b->MaxSpeed() : 0;
}

float GameManagerModeSession::RiderDistance() const {
  // Goal modes compare this with their goal on each tick, so the rider's figure decides the finish
  // as soon as a rider exists.
  if (const PlayerController* r = rider()) return r->Distance();
  const BikeControl* b = bike();
  return b ? b->DistanceTravelled() : 0;
}

bool GameManagerModeSession::RiderWrongWay() const {
  const PlayerController* r = rider();
  return r && r->IsWrongWay();
}

RaceTally GameManagerModeSession::Tally() const {
  RaceTally t;
  const BikeControl* b = bike();
  const PlayerController* r = rider();
  // Taken from the bike even when a rider is known, so it can differ from RiderDistance().
  t.travelled = b ? b->DistanceTravelled() : 0;
  t.nearMisses = r ? static_cast<float>(r->nearMisses) : 0;
  t.highSpeedTotal = r ? r->highSpeedTotal : 0;
  // Comes from the session's own sum, so it counts even when no rider is present.
  t.wrongWayTotal = wrongWayTotal_;
  return t;
}

void GameManagerModeSession::AddWrongWaySeconds(float s) {
  // Two sums are kept: 0.5 s added before the rider is known and 0.3 s after put 0.8 in the tally
  // but only 0.3 on the rider.
  wrongWayTotal_ += s;
  if (PlayerController* r = rider()) r->opposideDirectionTotal += s;
}

}  // namespace vq
