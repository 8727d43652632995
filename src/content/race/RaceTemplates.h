// The race's templates: road segments per scenery (with their follow-on chains), traffic cars and the
// finish line, and the physics layers they sit on.
#pragma once
#include <vector>

#include "platform/core/Prefab.h"

namespace vq::content {

inline constexpr int LAYER_TRAFFIC_CAR = 9;
inline constexpr int LAYER_GUARD = 10;
/// Names the layers "TrafficCar" and "Guard" (idempotent).
void DefineRaceLayers();

std::vector<Prefab> ForestRoads();
std::vector<Prefab> DesertRoads();
std::vector<Prefab> MountainRoads();
std::vector<Prefab> SeashoreRoads();
/// The city's own templates. The road spawner lays City from its Forest array, so a City race puts
/// these there (see the race scene).
std::vector<Prefab> CityRoads();

/// Hatchback, sedan, SUV, van, truck and bus.
std::vector<Prefab> TrafficCarPrefabs();

/// A gantry with a chequered line across the road, its origin on the line at x = 0.
Prefab FinishLinePrefab();

}  // namespace vq::content
