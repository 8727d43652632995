// The race's templates: road segments per scenery (with their follow-on chains), traffic cars and the
// finish line, and the physics layers they sit on.
#pragma once
#include <vector>

#include "game/config/GameTypes.h"
#include "platform/core/Prefab.h"

namespace vq::content {

inline constexpr int LAYER_TRAFFIC_CAR = 9;
inline constexpr int LAYER_GUARD = 10;
/// Names the layers "TrafficCar" and "Guard" (idempotent).
void DefineRaceLayers();

/// Each scenery's segments in a race of this weather (street lamps throw light at night, rain wets the
/// road, snow lies beside it).
std::vector<Prefab> ForestRoads(WeatherMode weather = WeatherMode::NOON);
std::vector<Prefab> DesertRoads(WeatherMode weather = WeatherMode::NOON);
std::vector<Prefab> MountainRoads(WeatherMode weather = WeatherMode::NOON);
std::vector<Prefab> SeashoreRoads(WeatherMode weather = WeatherMode::NOON);
/// The city's own templates. The road spawner lays City from its Forest array, so a City race puts
/// these there (see the race scene).
std::vector<Prefab> CityRoads(WeatherMode weather = WeatherMode::NOON);

/// Hatchback, sedan, SUV, van, truck and bus, with their lamps lit in the dark and bad weathers and a
/// head-lamp beam at night.
std::vector<Prefab> TrafficCarPrefabs(WeatherMode weather = WeatherMode::NOON);

/// A gantry with a chequered line across the road, its origin on the line at x = 0.
Prefab FinishLinePrefab();

}  // namespace vq::content
