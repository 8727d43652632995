// What the race benchmarks share: a race scene ridden by the autopilot on the real bike with its HUD
// (endless mode, two-way traffic, forest at noon unless told otherwise), a traffic cap, and figures over
// a list of frame times.
#pragma once
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/race/RaceContext.h"
#include "game/race/autopilot/AutoplaySettings.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/Engine.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq::bench {

struct RaceChoice {
  int cars = 24;     // traffic cap
  int quality = 3;   // engine quality level
  int weather = 1;   // noon
  int scenery = 1;   // forest
};

inline int IntArg(int argc, char** argv, const char* name, int fallback) {
  const std::string key = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(key, 0) == 0) return std::atoi(argv[i] + key.size());
  return fallback;
}

/// --cars=N --quality=N --weather=N --scenery=N from the command line.
inline RaceChoice ChoiceFromArgs(int argc, char** argv) {
  RaceChoice c;
  c.cars = IntArg(argc, argv, "cars", c.cars);
  c.quality = IntArg(argc, argv, "quality", c.quality);
  c.weather = IntArg(argc, argv, "weather", c.weather);
  c.scenery = IntArg(argc, argv, "scenery", c.scenery);
  return c;
}

/// A fresh data directory for one run of a benchmark.
inline std::string FreshDataDir(const char* name) {
  const std::string dir = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// Stores the race choices and registers what the race scene needs; call before the loop opens.
inline void PrepareRace(Engine& engine, const std::string& dir, const RaceChoice& c) {
  Application::SetPersistentDataPath(dir);
  Prefs::Open(dir);
  Prefs::SetInt("single_play_mode", 9901);
  Prefs::SetInt("single_way_mode", 2);
  Prefs::SetInt("single_play_scene", c.scenery);
  Prefs::SetInt("last_select_weather", c.weather);
  engine.random().Seed(11);
  AutoplaySettings::FromOptions(true, "careful", "never", -1);
  // The level as the player would have chosen it: the quality owner puts it in force with the race's
  // light count when the scene starts.
  Prefs::SetInt("graphic_quality", c.quality);
  QualitySettings::SetQualityLevel(c.quality);
  content::RegisterGameClips();
  content::RegisterBikeTemplates();
  content::RegisterScenes(engine);
}

/// Loads the race and sets the traffic cap before the spawner fills its pool; cars come close enough
/// together that the cap is reached.
inline bool StartRace(Engine& engine, const RaceChoice& c) {
  engine.LoadScene(content::SINGLE_PLAY_SCENE);
  RaceContext* race = RaceContext::OfActiveScene();
  VehicleSpawner* spawner = race ? race->vehicleSpawner.get() : nullptr;
  if (!spawner) return false;
  spawner->maxNum = c.cars;
  spawner->minSpawnDistance = 250.0f / static_cast<float>(c.cars);
  spawner->maxSpawnDistance = 350.0f / static_cast<float>(c.cars);
  return true;
}

inline int LiveCars() {
  RaceContext* race = RaceContext::OfActiveScene();
  VehicleSpawner* s = race ? race->vehicleSpawner.get() : nullptr;
  if (!s) return 0;
  int n = 0;
  for (auto& r : s->vehicles) n += r ? 1 : 0;
  return n;
}

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

inline double PeakResidentMiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

}  // namespace vq::bench
