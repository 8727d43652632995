/*
 * Passes playback requests to the backend when there is one, and keeps its own record of them
 * either way.
 */
#include "game/ui/SoundChannel.h"

#include "platform/math/Mathf.h"

namespace vq {

void SoundChannel::setVolume(float v) {
  volume_ = Mathf::Clamp01(v);
  if (backend_) backend_->SetVolume(volume_);
}

void SoundChannel::Play() {
  playing_ = clip != nullptr;
  if (backend_) {
    // Stopping first means that Play without a clip silences the channel.
    backend_->Stop();
    if (clip) backend_->Play(clip, loop, volume_);
  }
}

void SoundChannel::Stop() {
  playing_ = false;
  if (backend_) backend_->Stop();
}

void SoundChannel::PlayOneShot(const std::shared_ptr<SoundClip>& c, float volumeScale) {
  if (!c) return;
  float v = volume_ * Mathf::Clamp01(volumeScale);
  oneShots_.push_back({c->name, v});
  // The 257th entry pushes out the oldest.
  if (oneShots_.size() > 256) oneShots_.erase(oneShots_.begin());
  if (backend_) backend_->PlayOneShot(c, v);
}

}  // namespace vq
