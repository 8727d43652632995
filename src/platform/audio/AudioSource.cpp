#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioService.h"

namespace vq {

namespace {
AudioService* Svc() { return AudioService::current(); }
}  // namespace

AudioSource::~AudioSource() {
  if (Engine* e = Engine::current())
    if (auto* s = e->findService<AudioService>()) s->Release(*this);
}

void AudioSource::Play() {
  if (auto* s = Svc()) s->Play(*this);
}
void AudioSource::Stop() {
  if (auto* s = Svc()) s->Stop(*this);
}
void AudioSource::Pause() {
  if (auto* s = Svc()) s->Pause(*this);
}
void AudioSource::UnPause() {
  if (auto* s = Svc()) s->UnPause(*this);
}
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (auto* s = Svc()) s->PlayOneShot(*this, c, volumeScale);
}
bool AudioSource::isPlaying() const {
  Engine* e = Engine::current();
  auto* s = e ? e->findService<AudioService>() : nullptr;
  return s && s->IsPlaying(*this);
}
float AudioSource::time() const {
  Engine* e = Engine::current();
  auto* s = e ? e->findService<AudioService>() : nullptr;
  return s ? s->Time(*this) : 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (Engine* e = Engine::current())
    if (auto* s = e->findService<AudioService>()) s->Release(*this);
}

}  // namespace vq
