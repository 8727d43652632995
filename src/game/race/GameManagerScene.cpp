#include "game/race/GameManagerScene.h"

namespace vq::race_scene {

void SetSky(const std::shared_ptr<Material>&, Color) {}
void SetFog(bool) {}
void ScaleLights(const std::vector<Ref<Light>>&, float) {}
AudioSource* MakeWindSource(GameObject*, const AudioClip*) { return nullptr; }
void PlayOnce(AudioSource*) {}
void StopBikeShadows(GameObject*) {}
void SetKinematic(GameObject*, bool) {}
void PauseEngineSounds(GameObject* bike, bool pause) {
  if (engineSoundPause) engineSoundPause(bike, pause);
}

}  // namespace vq::race_scene
