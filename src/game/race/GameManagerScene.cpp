/*
 * Applies the race's changes to render settings, lights, sounds and physics bodies, and keeps no
 * state of its own. The functions that take the bike or a car look up the component they need and
 * do nothing when the object or component is missing, so callers need not check first. Sky and fog
 * go to the current RenderSettings and not to one object.
 */
#include "game/race/GameManagerScene.h"

#include "game/garage/BikeDecorConfig.h"
#include "game/race/bike/BikeSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSettings.h"

namespace vq::race_scene {

void SetSky(const std::shared_ptr<SkyMaterial>& skybox, Color ambient) {
  RenderSettings& rs = RenderSettings::current();
  rs.skybox = skybox;
  rs.ambientSkyColor = ambient;
}

void SetFog(bool on) { RenderSettings::current().fog = on; }

// Multiplies the present intensity, so calls add up: a light at 1.0 scaled twice by 0.5 ends at
// 0.25. Empty references are skipped.
void ScaleLights(const std::vector<Ref<Light>>& lights, float factor) {
  for (auto& l : lights)
    if (Light* light = l.get()) light->intensity *= factor;
}

AudioSource* MakeWindSource(GameObject* host, std::shared_ptr<AudioClip> clip) {
  auto* source = host->AddComponent<AudioSource>();
  source->loop = false;
  source->playOnAwake = false;
  source->clip = std::move(clip);
  source->pitch = 1.7f;
  source->spatialBlend = 0;
  return source;
}

void PlayOnce(AudioSource* source) {
  if (source && source->clip) source->PlayOneShot(source->clip);
}

// Tries the bike itself first, then each of its children, and stops at the first match. Inactive
// renderers are included, so parts switched on later are covered too.
void StopBikeShadows(GameObject* bike) {
  Transform* body = bike ? bike->transform()->Find("Bike") : nullptr;
  if (!body) {
    // The bike's visual body may sit one level down (under its body node).
    for (Transform* ch : bike ? bike->transform()->children() : std::vector<Transform*>{})
      if ((body = ch->Find("Bike"))) break;
  }
  if (!body) return;
  for (Renderer* r : body->gameObject()->GetComponentsInChildren<Renderer>(true)) r->receiveShadows = false;
}

void HideDecals(GameObject* bike) {
  const auto* decor = bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
  if (!decor) return;
  for (DecalProjector* p : decor->AllProjectors()) p->gameObject()->SetActive(false);
}

void SetKinematic(GameObject* car, bool kinematic) {
  if (auto* rb = car ? car->GetComponent<Rigidbody>() : nullptr) rb->setIsKinematic(kinematic);
}

// The search includes inactive children, so sounds on a switched-off part are still found.
void PauseEngineSounds(GameObject* bike, bool pause) {
  auto* sounds = bike ? bike->GetComponentInChildren<BikeSounds>(true) : nullptr;
  if (!sounds) return;
  if (pause) sounds->Pause();
  else sounds->UnPause();
}

}  // namespace vq::race_scene
