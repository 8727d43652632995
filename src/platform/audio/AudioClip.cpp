/*
 * Converts float samples to 16-bit once, at construction, and serves them from there. The frame
 * count is kept apart from the samples, so length and position stay valid after ReleaseSamples;
 * the next pcm16 or data call then runs Remake to fill them in again.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vq {

namespace {
std::atomic<uint64_t> nextClipId{1};

// Half the memory of floats, and exactly what the device was given from them before.
std::vector<int16_t> Pcm16(const std::vector<float>& samples, size_t count) {
  // Input shorter than count is padded with silence. 0.5 becomes 16384 and -1 becomes -32767, so
  // data() stays within -1..1.
  std::vector<int16_t> pcm(std::min(count, samples.size()));
  std::transform(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(pcm.size()), pcm.begin(), [](float f) {
    return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  });
  pcm.resize(count, 0);
  return pcm;
}
}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(std::max(1, frequency)),
      channels_(std::clamp(channels, 1, 2)),
      id_(nextClipId++) {
  // Drops an incomplete last frame: 7 stereo values keep 6, which is 3 frames.
  const size_t whole = samples.size() - samples.size() % static_cast<size_t>(channels_);
  frames_ = static_cast<int>(whole / static_cast<size_t>(channels_));
  pcm_ = Pcm16(samples, whole);
}

void AudioClip::ReleaseSamples(std::function<std::vector<float>()> remake) {
  remake_ = std::move(remake);
  // Swapping with an empty vector frees the memory, where clear() would keep the capacity.
  std::vector<int16_t>().swap(pcm_);
}

void AudioClip::Remake() const {
  // Cleared before the call, so pcm16 does not come back here until the next ReleaseSamples.
  const auto remake = std::move(remake_);
  remake_ = nullptr;
  // Held to the length the clip has had all along, so a voice's position stays inside it.
  pcm_ = Pcm16(remake(), static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
}

std::vector<float> AudioClip::data() const {
  const std::vector<int16_t>& pcm = pcm16();
  std::vector<float> out(pcm.size());
  std::transform(pcm.begin(), pcm.end(), out.begin(), [](int16_t v) { return static_cast<float>(v) / 32767.0f; });
  return out;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels, std::vector<float> samples) {
  return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(samples));
}

int AudioClip::samples() const { return frames_; }

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }

}  // namespace vq
