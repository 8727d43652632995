// A sound held in memory as 16-bit PCM samples (what the audio device is given), with the name the
// game finds it by.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vq {

class AudioClip {
 public:
  /// samples: interleaved frames of `channels` values in -1..1 (values outside are clipped), kept as 16-bit.
  AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
  static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                           std::vector<float> samples);

  const std::string& name() const { return name_; }
  /// Sample frames per second per channel, e.g. 22050.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  /// Sample frames (one value per channel each).
  int samples() const;
  /// Seconds.
  float length() const;
  /// The samples as values in -1..1, made from the stored 16-bit ones (for analysis; devices take pcm16).
  std::vector<float> data() const;
  /// The samples as the audio device plays them.
  const std::vector<int16_t>& pcm16() const {
    if (remake_) Remake();
    return pcm_;
  }
  /// Lets the samples go and has `remake` make the same ones again the first time they are asked for;
  /// the clip keeps its length meanwhile. For runs where no device plays anything (headless).
  void ReleaseSamples(std::function<std::vector<float>()> remake);
  /// Never reused within a process; lets the audio device cache its copy of the samples.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int frequency_;
  int channels_;
  void Remake() const;
  int frames_ = 0;
  mutable std::vector<int16_t> pcm_;
  mutable std::function<std::vector<float>()> remake_;
  uint64_t id_;
};

}  // namespace vq
