/*
 * Reads the chosen bike and rider ids from the stored preferences when the scene wakes, builds
 * both and keeps the bike in spawned, then copies the colour profile, if set, to the scene's
 * grading. Spawn works from the bike outwards: template, instance, id, and last the rider, who
 * becomes a child of the bike and is linked to it.
 */
#include "game/race/bike/SpawnPoint.h"

#include "game/race/bike/BikeAnimation.h"
#include "game/race/bike/BikeControl.h"
#include "game/config/RacingGameConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/render/ColorGrading.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq {

void SpawnPoint::Awake() {
  spawned = Spawn(Prefs::GetInt("SelectedBikeId", 1), Prefs::GetInt("SelectedRacerId", 1));
  if (colorProfile) {
    if (ColorGrading* cg = FindObjectOfType<ColorGrading>()) {
      cg->R = colorProfile->R;
      cg->G = colorProfile->G;
      cg->B = colorProfile->B;
      cg->contrast = colorProfile->Contrast;
      cg->exposure = colorProfile->Exposure;
      cg->gamma = colorProfile->Gamma;
      cg->saturation = colorProfile->Saturation;
    }
  }
}

BikeControl* SpawnPoint::Spawn(int bikeId, int racerId) {
  RacingGameConfig* cfg = RacingGameConfig::instance;
  const Prefab* prefab = cfg ? cfg->GetBikePrefabById(bikeId) : nullptr;
  if (!prefab && cfg && bikeId != RacingGameConfig::DEFAULT_BIKE_ID) {
    // A stored id the catalogue no longer has would leave the race without a bike.
    Log::warn("SpawnPoint.Spawn no bike template for id {}, using bike {}", bikeId, RacingGameConfig::DEFAULT_BIKE_ID);
    // The id changes along with the template, so InitBikeId below gets the id of the bike really
    // built.
    bikeId = RacingGameConfig::DEFAULT_BIKE_ID;
    prefab = cfg->GetBikePrefabById(bikeId);
  }
  if (!prefab) {
    Log::error("SpawnPoint.Spawn no bike template");
    return nullptr;
  }
  GameObject* go = Instantiate(*prefab, transform()->position(), transform()->rotation());
  auto* bike = go->GetComponent<BikeControl>();
  if (!bike) return nullptr;
  bike->InitBikeId(bikeId);
  // cfg cannot be null here: without it prefab would be null too and the method would have
  // returned. When the rider has no template, the bike is still returned, without a rider.
  if (const Prefab* riderPrefab = cfg->GetRacerPrefabById(racerId)) {
    Transform* parent = bike->sceneRefs.body ? bike->sceneRefs.body->transform() : bike->transform();
    GameObject* rider = Instantiate(*riderPrefab, parent);
    bike->sceneRefs.racer = rider;
    if (bike->sceneRefs.racerPos) rider->transform()->setLocalPosition(bike->sceneRefs.racerPos->localPosition());
    if (auto* anim = rider->GetComponent<BikeAnimation>()) anim->InitWithBike(bike);
  }
  return bike;
}

}  // namespace vq
