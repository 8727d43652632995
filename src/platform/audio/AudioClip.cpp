#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vq {

namespace {
std::atomic<uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(std::max(1, frequency)),
      channels_(std::clamp(channels, 1, 2)),
      id_(nextClipId++) {
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels_));
  // Half the memory of floats, and exactly what the device was given from them before.
  pcm_.resize(samples.size());
  std::transform(samples.begin(), samples.end(), pcm_.begin(), [](float f) {
    return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  });
}

std::vector<float> AudioClip::data() const {
  std::vector<float> out(pcm_.size());
  std::transform(pcm_.begin(), pcm_.end(), out.begin(), [](int16_t v) { return static_cast<float>(v) / 32767.0f; });
  return out;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels, std::vector<float> samples) {
  return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(samples));
}

int AudioClip::samples() const { return static_cast<int>(pcm_.size() / static_cast<size_t>(channels_)); }

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }

}  // namespace vq
