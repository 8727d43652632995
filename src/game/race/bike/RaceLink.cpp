#include "game/race/bike/RaceLink.h"


namespace vq::RaceLink {
namespace {
Override& over() {
  static Override o;
  return o;
}
}  // namespace

bool IsPlaying() {
  if (over().isPlaying) return over().isPlaying();
  return true;
}
int Mode() {
  if (over().mode) return over().mode();
  return 9901;
}
int WayDireMode() {
  if (over().wayDireMode) return over().wayDireMode();
  return 1;
}
void AddScore(float score) {
  if (over().addScore) over().addScore(score);
}
void ShowDamage() {
  if (over().showDamage) return over().showDamage();
}
void SetSpawnerActive(bool active) {
  if (over().setSpawnerActive) return over().setSpawnerActive(active);
}
int TrafficCarId(GameObject* obj) {
  if (over().trafficCarId) return over().trafficCarId(obj);
  (void)obj;
  return 0;
}
void SetOverride(Override o) { over() = std::move(o); }
void ClearOverride() { over() = {}; }

}  // namespace vq::RaceLink
