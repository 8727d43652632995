// A whole marathon in the race scene, headless: the stand-in rider holds 200 km/h for 42.19 km in
// two-way traffic at a fixed 1/60 s frame. Reports the per-frame cost (median and 99th percentile, the
// renderer's culling and batching included, its null backend doing no GPU work), what the frame draws,
// the objects and templates made after the first 2 km, and the peak resident memory.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "content/race/StandInRider.h"
#include "game/race/RaceContext.h"
#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "game/race/GameManager.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/world/RoadSpawner.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace {

using namespace vq;

struct Snapshot {
  size_t objects = 0, live = 0;
  int roads = 0, cars = 0;
};

Snapshot Take(Engine& e) {
  Snapshot s;
  s.objects = e.objects().size();
  s.live = e.registry().liveCount();
  if (auto* rs = FindObjectOfType<RoadSpawner>(true)) s.roads = rs->createdCount;
  RaceContext* race = RaceContext::OfActiveScene();
  if (VehicleSpawner* vs = race ? race->vehicleSpawner.get() : nullptr) s.cars = vs->createdCount;
  return s;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  // Optional: weather code (1 noon .. 6 snowy), kilometres to ride and scenery code (1 forest .. 5 seashore).
  const int weather = argc > 1 ? std::atoi(argv[1]) : 1;
  const float metres = argc > 2 ? static_cast<float>(std::atof(argv[2])) * 1000 : 42190;
  const int scenery = argc > 3 ? std::atoi(argv[3]) : 1;
  const std::string dir = (std::filesystem::temp_directory_path() / "velquora-race-bench").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Log::Init(dir, "warn");  // the race's info lines would time the log, not the race
  Engine engine;
  Application::SetPersistentDataPath(dir);
  Application::SetHeadless(true);
  Prefs::Open(dir);
  Prefs::SetInt("single_play_mode", 9905);
  Prefs::SetInt("single_way_mode", 2);
  Prefs::SetInt("single_play_scene", scenery);
  Prefs::SetInt("last_select_weather", weather);
  engine.random().Seed(7);
  RenderSystem::current();
  content::RegisterScenes(engine, {.standInRider = true});  // a steady 200 km/h, not a driven bike
  engine.LoadScene(content::SINGLE_PLAY_SCENE);
  engine.Step(1.0f / 60);
  auto* rider = FindObjectOfType<content::StandInRider>();
  RaceContext* race = RaceContext::OfActiveScene();
  if (!rider || !race || !race->gameManager) {
    std::fprintf(stderr, "race scene did not start\n");
    return 1;
  }
  rider->speedKmh = 200;
  BikeControl* bike = rider->GetComponent<BikeControl>();

  std::vector<double> frameMs, tris, calls;
  const std::vector<float> marks = {2000, std::max(2000.0f, metres * 10000 / 42190), std::max(2000.0f, metres / 2)};
  std::vector<Snapshot> atMark;
  size_t maxObjects = 0;
  using clock = std::chrono::steady_clock;
  while (bike->DistanceTravelled() < metres) {
    const auto t0 = clock::now();
    engine.Step(1.0f / 60);
    frameMs.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    const FrameStats& fs = RenderSystem::current().lastFrame();
    tris.push_back(fs.triangles);
    calls.push_back(fs.drawCalls);
    maxObjects = std::max(maxObjects, engine.objects().size());
    if (atMark.size() < marks.size() && bike->DistanceTravelled() >= marks[atMark.size()]) atMark.push_back(Take(engine));
  }
  const Snapshot end = Take(engine);
  while (atMark.size() < marks.size()) atMark.push_back(end);  // a ride shorter than the marks
  const Snapshot& at2km = atMark[0];
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);

  std::printf("race_bench: %.2f km at 200 km/h, two-way traffic, scenery %d, weather %d, %zu frames of 1/60 s\n",
              metres / 1000, scenery, weather, frameMs.size());
  std::printf("  frame cost ms: median %.3f, p99 %.3f, max %.3f\n", Percentile(frameMs, 0.5),
              Percentile(frameMs, 0.99), Percentile(frameMs, 1.0));
  std::printf("  drawn: triangles median %.0f (p99 %.0f), draw calls median %.0f (p99 %.0f)\n", Percentile(tris, 0.5),
              Percentile(tris, 0.99), Percentile(calls, 0.5), Percentile(calls, 0.99));
  std::printf("  segments made: %d by 2 km, %d after; cars made: %d by 2 km, %d after\n", at2km.roads,
              end.roads - at2km.roads, at2km.cars, end.cars - at2km.cars);
  std::printf("  made from templates (segments + cars): 2-10 km %d, 10-21 km %d, 21-42 km %d\n",
              atMark[1].roads + atMark[1].cars - at2km.roads - at2km.cars,
              atMark[2].roads + atMark[2].cars - atMark[1].roads - atMark[1].cars,
              end.roads + end.cars - atMark[2].roads - atMark[2].cars);
  std::printf("  scene objects: %zu at 2 km, %zu at the end (most %zu); engine objects live %zu -> %zu\n",
              at2km.objects, end.objects, maxObjects, at2km.live, end.live);
  std::printf("  cars spawned %d, peak resident memory %.1f MB\n", race->vehicleSpawner->idSeq - 1,
              static_cast<double>(ru.ru_maxrss) / 1024.0);
  return 0;
}
