/*
 * Sends each question or command to the override when that function is set, otherwise to the game
 * manager or spawner, and failing both gives a fixed answer or, for a command, does nothing. The
 * order is the same throughout, so a partly filled override replaces just its own answers.
 */
#include "game/race/bike/RaceLink.h"

#include "game/race/GameManager.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/VehicleSpawner.h"

namespace vq::RaceLink {
namespace {
// Hands out a reference to one static object, so SetOverride and ClearOverride change what later
// calls see.
Override& over() {
  static Override o;
  return o;
}
GameManager* gm() { return GameManager::instance; }
}  // namespace

bool IsPlaying() {
  if (over().isPlaying) return over().isPlaying();
  return gm() ? gm()->IsPlaying() : true;
}
int Mode() {
  if (over().mode) return over().mode();
  return gm() ? static_cast<int>(gm()->Mode()) : 9901;
}
int WayDireMode() {
  if (over().wayDireMode) return over().wayDireMode();
  return gm() ? static_cast<int>(gm()->wayDireMode) : 1;
}
void AddScore(float score) {
  if (over().addScore) return over().addScore(score);
  if (gm()) gm()->AddScore(score);
}
void ShowDamage() {
  if (over().showDamage) return over().showDamage();
  if (gm() && gm()->healthImage) gm()->healthImage->SetActive(true);
}
void SetSpawnerActive(bool active) {
  if (over().setSpawnerActive) return over().setSpawnerActive(active);
  if (VehicleSpawner::instance) VehicleSpawner::instance->isActive = active;
}
int TrafficCarId(GameObject* obj) {
  if (over().trafficCarId) return over().trafficCarId(obj);
  // Checked after the override, which therefore receives null objects as well.
  if (!obj) return 0;
  HR_TrafficCar* car = obj->GetComponentInParent<HR_TrafficCar>();
  return car ? car->carId : 0;
}
void SetOverride(Override o) { over() = std::move(o); }
void ClearOverride() { over() = {}; }

}  // namespace vq::RaceLink
