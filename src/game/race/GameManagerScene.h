// The scene-side effects of the race session (sky, fog, lights, sounds, bodies), kept apart so the
// session's rules read as rules.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Color.h"

namespace vq {

class SkyMaterial;
class Light;
class AudioClip;
class AudioSource;

namespace race_scene {

void SetSky(const std::shared_ptr<SkyMaterial>& skybox, Color ambient);
void SetFog(bool on);
void ScaleLights(const std::vector<Ref<Light>>& lights, float factor);
/// The wind source: not looping, not playing at start, pitch 1.7, not positional.
AudioSource* MakeWindSource(GameObject* host, std::shared_ptr<AudioClip> clip);
void PlayOnce(AudioSource* source);
/// Meshes under the bike body's child named "Bike" stop receiving shadows.
/// Switches off every decal projector of the bike's style configuration (decals show in the garage only).
void HideDecals(GameObject* bike);
void StopBikeShadows(GameObject* bike);
void SetKinematic(GameObject* car, bool kinematic);
/// Pauses (true) or resumes the bike's engine sounds.
void PauseEngineSounds(GameObject* bike, bool pause);

/// The first component under obj (obj included, inactive ones too) that implements T.
template <class T>
T* FindView(GameObject* obj) {
  if (!obj) return nullptr;
  for (auto& c : obj->components())
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  for (Transform* ch : obj->transform()->children())
    if (T* t = FindView<T>(ch->gameObject())) return t;
  return nullptr;
}

}  // namespace race_scene
}  // namespace vq
