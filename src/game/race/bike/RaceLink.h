// What the bike and rider need from the running race: whether it is being played, its mode and traffic
// direction, scoring, the crash overlay and the traffic spawner. Answers as a race in play when no race
// session runs (the garage's display bike never drives, tests drive the bike on a bare ground).
#pragma once
#include <functional>

namespace vq {
class GameObject;
}

namespace vq::RaceLink {

bool IsPlaying();
int Mode();           // SinglePlayMode code, ENDLESS when no race runs
int WayDireMode();    // WayDireMode code, ONE when no race runs
void AddScore(float score);
void ShowDamage();
void SetSpawnerActive(bool active);
/// The traffic car id of an object, or 0 when it is not a traffic car.
int TrafficCarId(GameObject* obj);

/// Replaces the answers while a test runs; an empty function falls back to the race session.
struct Override {
  std::function<bool()> isPlaying;
  std::function<int()> mode;
  std::function<int()> wayDireMode;
  std::function<void(float)> addScore;
  std::function<void()> showDamage;
  std::function<void(bool)> setSpawnerActive;
  std::function<int(GameObject*)> trafficCarId;
};
void SetOverride(Override o);
void ClearOverride();

}  // namespace vq::RaceLink
