/*
 * Builds a race's meshes early, purely to fill the caches behind the mesh functions: what they
 * return is dropped, and later calls find the work done. A scenery picks its segment kinds and the
 * weather picks the ground cover, and each kind becomes one callback. Nothing is built until the
 * caller runs the callbacks; Desert, for example, gives three segment steps, then traffic, then
 * the finish line, five in all.
 */
#include "content/race/RaceLoadSteps.h"

#include "content/race/GroundCover.h"
#include "content/race/RaceLook.h"

namespace vq::content {
namespace {

/// The segment kinds a scenery's templates and their follow-on chains lay.
std::vector<SegmentKind> KindsOf(PlaySceneType scenery) {
  switch (scenery) {
    case PlaySceneType::Desert: return {SegmentKind::DesertDunes, SegmentKind::DesertMesas, SegmentKind::DesertOasis};
    case PlaySceneType::City:
      return {SegmentKind::CityBlocks, SegmentKind::CityTowers, SegmentKind::CityPark, SegmentKind::CityOverpass};
    case PlaySceneType::Mountain:
      return {SegmentKind::MountainRocks, SegmentKind::MountainPines, SegmentKind::MountainCutIn, SegmentKind::MountainCut,
              SegmentKind::MountainCutOut};
    case PlaySceneType::Seashore:
      return {SegmentKind::SeashoreBeach, SegmentKind::SeashoreApproach, SegmentKind::SeashoreBridge,
              SegmentKind::SeashoreLanding};
    default: return {SegmentKind::ForestMixed, SegmentKind::ForestDense, SegmentKind::ForestMeadow};
  }
}

void BuildTrafficMeshes() {
  for (CarKind k : {CarKind::Hatchback, CarKind::Sedan, CarKind::SUV, CarKind::Van, CarKind::Truck, CarKind::Bus}) {
    CarBodyMesh(k);
    CarHeadLampMesh(k);
    CarTailLampMesh(k);
    WheelMesh(CarShapeOf(k).wheelRadius);
  }
  CarBeamMesh();
}

}  // namespace

std::vector<std::function<void()>> RaceLoadSteps(PlaySceneType scenery, WeatherMode weather) {
  std::vector<std::function<void()>> steps;
  const GroundCover cover = GroundCoverOf(weather);
  for (SegmentKind kind : KindsOf(scenery))
    steps.emplace_back([kind, cover] {
      // This call makes the cache entry for the kind and cover, so the wet road is then only a
      // lookup. Windows and lamps do not vary with cover.
      SegmentMesh(kind, cover);
      SegmentWetRoadMesh(kind, cover);
      SegmentWindowMesh(kind);
      SegmentLampMesh(kind);
    });
  steps.emplace_back(BuildTrafficMeshes);
  steps.emplace_back([] {
    FinishLineMesh();
    FinishBannerMesh();
  });
  return steps;
}

}  // namespace vq::content
