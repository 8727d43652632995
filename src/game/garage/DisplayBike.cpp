/*
 * Makes a catalogue model fit for show by switching off or removing its working parts after it has
 * been instantiated. Create does not clear the bike shown before; DestroyPrevious does that
 * separately, by tag, so it belongs before Create, or it could catch the new model too.
 */
#include "game/garage/DisplayBike.h"

#include "game/common/CommonUtil.h"
#include "game/config/RacingGameConfig.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/PlayerController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Rigidbody.h"

namespace vq {

void DisplayBike::MakeShowOnly(GameObject* bike, int bikeId, const char* layerName) {
  if (!bike) return;
  // The layer is defined on first use, because the layer is set by name at the end.
  if (LayerMask::NameToLayer(LAYER_BIKE_NAME) < 0) LayerMask::Define(LAYER_BIKE, LAYER_BIKE_NAME);
  for (AudioSource* a : bike->GetComponentsInChildren<AudioSource>(true)) {
    a->Stop();
    a->setEnabled(false);
  }
  if (auto* control = bike->GetComponent<BikeControl>()) {
    control->InitBikeId(bikeId);
    control->setEnabled(false);
    BikeParticles& fx = control->sceneRefs.bikeParticles;
    for (Transform* blast : {fx.blastL.get(), fx.blastR.get()})
      if (blast) blast->gameObject()->SetActive(false);
    if (GameObject* hands = control->sceneRefs.hands.get()) hands->SetActive(false);
  }
  if (auto* rider = bike->GetComponent<PlayerController>()) rider->setEnabled(false);
  // Removed at once rather than deferred, so the model has no body left when the caller gets it.
  if (auto* rb = bike->GetComponent<Rigidbody>()) Engine::current()->DestroyImmediate(rb);
  CommonUtil::SetLayerRecursively(bike, layerName);
}

GameObject* DisplayBike::Create(int bikeId, Vector3 position, Quaternion rotation) {
  RacingGameConfig* cfg = RacingGameConfig::instance;
  const Prefab* prefab = cfg ? cfg->GetBikePrefabById(bikeId) : nullptr;
  // Without a config or a model nothing is created, so callers must check for null.
  if (!prefab) return nullptr;
  GameObject* bike = Instantiate(*prefab, position, rotation);
  MakeShowOnly(bike, bikeId);
  return bike;
}

void DisplayBike::DestroyPrevious() {
  // Objects already on their way out are passed over, so a second call does not destroy them
  // again.
  for (GameObject* old : GameObject::FindGameObjectsWithTag("Player"))
    if (!old->isBeingDestroyed()) Destroy(old);
}

}  // namespace vq
