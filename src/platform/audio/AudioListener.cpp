/*
 * Forwards the static sound switches to the current engine's audio service and enrols enabled
 * listeners with it. Without an engine the setters do nothing, pause reads false and volume reads
 * 1.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioService.h"

namespace vq {

void AudioListener::setPause(bool paused) {
  if (auto* s = AudioService::current()) s->SetPause(paused);
}
bool AudioListener::pause() {
  auto* s = AudioService::current();
  return s && s->pause();
}
void AudioListener::setVolume(float v) {
  if (auto* s = AudioService::current()) s->SetMasterVolume(v);
}
float AudioListener::volume() {
  auto* s = AudioService::current();
  return s ? s->masterVolume() : 1;
}

}  // namespace vq

namespace vq {

void AudioListener::OnEnable() {
  if (auto* s = AudioService::current()) s->AddListener(this);
}
AudioListener::~AudioListener() {
  // Leaves through the service it joined, since another engine may be current by now; the pointer
  // is null if OnDisable already ran.
  if (service_) service_->RemoveListener(this);
}
void AudioListener::OnDisable() {
  if (service_) service_->RemoveListener(this);
}

}  // namespace vq
