/*
 * Writes an OpenAL configuration that selects wave-file output, and parses such a file by walking
 * its RIFF chunks. The format chunk has to come before the data chunk, because the samples are
 * decoded with the channel count and bit depth read from it.
 */
#include "support/WaveCapture.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vq::test {

std::string RouteOpenALToWaveFile() {
  const std::string base = "/tmp/velquora-audio-test-" + std::to_string(getpid());
  // The temporary stream closes at the end of this statement, so the configuration is written out
  // before the variable names it.
  std::ofstream(base + ".conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << base << ".wav\n";
  setenv("ALSOFT_CONF", (base + ".conf").c_str(), 1);
  return base + ".wav";
}

WaveCapture ReadWave(const std::string& path) {
  WaveCapture w;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return w;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size;
    std::memcpy(&size, &bytes[at + 4], 4);
    const char* body = &bytes[at + 8];
    // A declared size can run past the end of the file; reads are bounded by what is really there.
    const size_t avail = std::min<size_t>(size, bytes.size() - at - 8);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && avail >= 16) {
      std::memcpy(&format, body, 2);
      std::memcpy(&channels, body + 2, 2);
      std::memcpy(&rate, body + 4, 4);
      std::memcpy(&bits, body + 14, 2);
      if (format == 0xFFFE && avail >= 26) std::memcpy(&format, body + 24, 2);  // extensible: the sub-format
    } else if (std::memcmp(&bytes[at], "data", 4) == 0 && channels > 0 && bits >= 8) {
      // One frame holds a sample for every channel: 16-bit stereo gives 2 * 16 / 8 = 4 bytes.
      // Reading at the frame's start picks the first channel, and an incomplete last frame is
      // dropped.
      const size_t frame = channels * bits / 8u;
      for (size_t f = 0; f + frame <= avail; f += frame) {
        float v = 0;
        if (format == 3 && bits == 32) {
          std::memcpy(&v, body + f, 4);
        } else if (format == 1 && bits == 16) {
          int16_t i;
          std::memcpy(&i, body + f, 2);
          v = static_cast<float>(i) / 32768.0f;
        } else if (format == 1 && bits == 8) {
          // 8-bit samples are unsigned around 128, so 192 becomes 0.5.
          v = static_cast<float>(static_cast<uint8_t>(body[f]) - 128) / 128.0f;
        }
        w.firstChannel.push_back(v);
      }
    }
    // The wave writer may leave the data size unset while it runs; stop at the end of the file.
    if (size == 0 || size > bytes.size()) break;
    // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  w.rate = static_cast<int>(rate);
  w.channels = channels;
  return w;
}

}  // namespace vq::test
