// Reads back what OpenAL's wave-file output wrote, for tests that listen to the real sound path.
#pragma once
#include <string>
#include <vector>

namespace vq::test {

struct WaveCapture {
  int rate = 0;
  int channels = 0;
  std::vector<float> firstChannel;  // -1..1
};

/// Points OpenAL at a wave file for this process (call before the first device opens); returns its path.
std::string RouteOpenALToWaveFile();
/// The samples of a finished wave file (PCM 8/16 bit or float 32); empty on a file it cannot read.
WaveCapture ReadWave(const std::string& path);

}  // namespace vq::test
