// The game's requests as its clients send them: the keys of each endpoint in the game's order, values
// as the game writes them. Tests and benchmarks build their traffic from these.
#pragma once
#include <cstdint>
#include <string>

#include "support/TestClient.h"

namespace vq::server::testing {

Query LoginQuery(int64_t uid, const std::string& did, const std::string& model = "Pixel 7 Pro", int width = 2400,
                 int height = 1080, const std::string& ver = "1.0.0");

struct BookingReport {
  int64_t uid = 0;
  int64_t device = 0;
  int64_t localId = 1;
  int event = 51;
  int type = 2;
  int64_t delta = 100;
  int64_t result = 1100;
  std::string note;
  std::string time = "2024-03-01 12:00:00";
  std::string timeLocal = "2024-03-01 13:00:00";
  std::string sum;  // empty: the right check value
  std::string ver = "1.0.0";
};
Query BookingQuery(const BookingReport& r);

struct LevelReport {
  int64_t uid = 0;
  int64_t localId = 1;
  int level = 9901;
  int wayDire = 1;
  int scene = 1;
  int weather = 1;
  int pass = 1;
  int score = 1200;
  int duration = 120000;
  int bike = 1;
  std::string boosters;
  int interAd = 0;
  int meters = 2000;
  int remain = 0;
  int reviveNum = 0;
  int reviveAd = 0;
  int reviveGem = 0;
  int reviveCant = 0;
  std::string startTimeLocal = "2024-03-01 12:58:00";
  std::string endTimeLocal = "2024-03-01 13:00:05";
  std::string startTime = "2024-03-01 11:58:00";
  std::string endTime = "2024-03-01 12:00:05";
  std::string ver = "1.0.0";
};
Query LevelQuery(const LevelReport& r);

}  // namespace vq::server::testing
