#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>

namespace vq {

namespace {
std::atomic<uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(std::max(1, frequency)),
      channels_(std::clamp(channels, 1, 2)),
      data_(std::move(samples)),
      id_(nextClipId++) {
  data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels, std::vector<float> samples) {
  return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(samples));
}

int AudioClip::samples() const { return static_cast<int>(data_.size() / static_cast<size_t>(channels_)); }

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }

}  // namespace vq
