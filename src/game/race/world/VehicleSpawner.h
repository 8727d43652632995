// Puts traffic cars into the lanes ahead of the bike every 40 to 60 m of its travel, weighted towards
// the lanes nearest the bike, and takes them back into a pool per car template when they fall behind.
#pragma once
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace vq {

class BikeControl;
class RaceContext;

class VehicleSpawner : public Component {
 public:
  std::vector<Ref<GameObject>> Lines;  // lane anchors; at least 7
  std::vector<Prefab> vehiclePrefabs;
  std::vector<Ref<GameObject>> vehicles;
  /// Removed cars by template index, the longest waiting first (a list that keeps its room).
  std::map<int, std::vector<Ref<GameObject>>> vehiclesPool;
  int idSeq = 1;
  float minSpawnDistance = 40;
  float maxSpawnDistance = 60;
  int maxNum = 20;
  int vehicleIdx = 0;
  Ref<GameObject> player;
  Ref<BikeControl> bikeController;
  float DistanceFromPlayer = 1000;
  bool isActive = true;
  float spawnDistance = 0;
  float checkInterval = 0.5f;
  float lastCheckTime = 0;

  /// Cars made from a template so far, warm-up copies included (the pool serves the rest).
  int createdCount = 0;
  /// Fill the pool once the race's car cap is known (see WarmPool); the race scene turns it on.
  bool warmPool = false;
  /// At set-up, lay the traffic a running spawner would have left ahead (see LayInitialTraffic); the
  /// race scene turns it on.
  bool initialTraffic = false;

  /// Makes inactive pooled copies of every car template, maxNum of each (cars are taken back in
  /// whatever order they fall behind, so any one template may make up all the live cars), so the
  /// traffic never builds a car mid-ride. Returns the copies made.
  int WarmPool();

  /// One spawn attempt; true when a car was placed.
  bool SpawnCar();
  /// Draws a lane for a bike at x: lanes sorted nearest first, weighted 10, 9, 8, 7, 6, 5, 5, 5...
  int PickLane(float bikeX) const;
  /// Takes a car out of the traffic and pools it.
  void RemoveVehicle(GameObject* car);
  /// The lane weights for n lanes: 10, 9, 8, 7, 6, 5, 5, then 5 for each further lane.
  static std::vector<int> LaneWeights(size_t n);
  static void LaneWeights(size_t n, std::vector<int>& out);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Routine FindPlayerNextFrame();
  Ref<RaceContext> race_;
  bool FindFreeSpot(GameObject* lane, int laneIdx, Vector3& spot) const;
  void VisibilityPass();

  mutable std::vector<int> laneOrder_, laneWeights_;
  mutable std::vector<float> laneGap_;
};

}  // namespace vq
