// The road is busy from the start: races ridden by the autopilot in the real game executable, headless,
// meet their first near miss within seconds instead of after the half minute it took the first cars to
// come within reach when traffic appeared only a thousand units ahead.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "support/TestSupport.h"

namespace vq {
namespace {

/// Near misses of an endless one-way race left after the given seconds of race time; -1 when it did not run.
int NearMissesBy(const std::string& style, int seed, int seconds) {
  const std::string exe = std::string(VELQUORA_BINARY_DIR) + "/src/velquora";
  if (!std::filesystem::exists(exe)) return -1;
  test::TempDir dir;
  const std::string cmd = exe + " --headless --scene SinglePlay --autoplay --fixed-dt 0.0166667 --frames 4000 --mode endless" +
                          " --way one --autoplay-style " + style + " --seed " + std::to_string(seed) +
                          " --race-seconds " + std::to_string(seconds) + " --data-dir " + dir.path() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string log;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) log += buf.data();
  pclose(p);
  std::smatch m;
  if (!std::regex_search(log, m, std::regex(R"(autoplay summary: .*near misses (\d+),)"))) return -1;
  return std::stoi(m[1]);
}

TEST(RaceStartTraffic, FirstNearMissComesInTheFirstSecondsForBothStyles) {
  // The bike counts near misses from 70 km/h, which it reaches about 6 s after the start, so a race
  // whose nearest slow car sits in a lane the rider does not pass may take a little longer; most do not.
  for (const char* style : {"careful", "risky"}) {
    int within10 = 0;
    for (int seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << style << " seed " << seed);
      const int by20 = NearMissesBy(style, seed, 20);
      ASSERT_GE(by20, 0) << "the race did not run";
      EXPECT_GE(by20, 1) << "no near miss in the first 20 s";
      within10 += NearMissesBy(style, seed, 10) >= 1 ? 1 : 0;
    }
    EXPECT_GE(within10, 3) << style << ": the first near miss came within 10 s in " << within10 << " of 6 races";
  }
}

}  // namespace
}  // namespace vq
