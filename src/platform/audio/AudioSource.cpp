#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioService.h"

namespace vq {

// Voices are released through the service that made them, even while another engine is current.
AudioService* AudioSource::Service() const { return service_ ? service_ : AudioService::current(); }

AudioSource::~AudioSource() {
  if (service_) service_->Release(*this);
}

void AudioSource::Play() {
  if (auto* s = Service()) s->Play(*this);
}
void AudioSource::Stop() {
  if (service_) service_->Stop(*this);
}
void AudioSource::Pause() {
  if (service_) service_->Pause(*this);
}
void AudioSource::UnPause() {
  if (service_) service_->UnPause(*this);
}
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (auto* s = Service()) s->PlayOneShot(*this, c, volumeScale);
}
bool AudioSource::isPlaying() const { return service_ && service_->IsPlaying(*this); }
float AudioSource::time() const { return service_ ? service_->Time(*this) : 0; }

void AudioSource::OnEnable() {
  oneShots_.reserve(4);  // made with its scene, so a first one-shot mid-race allocates nothing
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (service_) service_->Release(*this);
}

}  // namespace vq
