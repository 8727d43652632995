// The race's attempt row: inserted when the race starts, completed once at its end with the pass, score,
// duration, coins and statistics, then offered to the report uploader; and the length of the session.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace vq {

class RaceRecords;
class RaceReportUploader;
class RaceAnalytics;
class ReviveFlow;

class AttemptRecorder {
 public:
  static constexpr const char* STAT_BOOSTERS = "boosters";
  static constexpr const char* STAT_REVIVE_NUM = "revive_num";
  static constexpr const char* STAT_REVIVE_AD = "revive_ad";
  static constexpr const char* STAT_REVIVE_GEM = "revive_gem";
  static constexpr const char* STAT_REVIVE_CANT = "revive_cant";
  static constexpr const char* STAT_METERS = "meters";
  static constexpr const char* STAT_INTER_AD = "inter_ad";

  /// The attempt row's id; 0 or below while no row was written.
  int64_t _tryId = 0;
  /// Engine real time (seconds) at the start, and the span to the last measurement.
  double beginTime = 0;
  double sessionLength = 0;
  /// Booster id to count; nothing in this game adds to it.
  std::map<int, int> boosters;

  /// The result of a race as its row stores it.
  struct Result {
    int levelCode = 0;
    int pass = 0;
    float score = 0;
    int finishTimeMs = -1;  // 0 or below: the race clock
    float raceClock = 0;    // seconds
    int coins = 0;
  };

  void StartClock(double now) { beginTime = now; }
  /// Inserts the row (level, traffic, scenery, weather, bike) and starts the clock at now.
  void Begin(RaceRecords* records, int level, int wayDire, int sceneType, int weather, int bike, double now);
  double MeasureSession(double now) { return sessionLength = now - beginTime; }
  bool HasRow() const { return _tryId > 0; }

  /// The statistics map, without "inter_ad" (the caller's interstitial check adds it).
  std::map<std::string, std::string> Statistic(RaceRecords* records, const ReviveFlow& revive, float metres) const;
  /// Completes the row, asks for pending reports to be sent and reports the level's end.
  void Complete(RaceRecords& records, RaceReportUploader* reports, RaceAnalytics* analytics, const Result& r,
                const std::map<std::string, std::string>& stat) const;
};

}  // namespace vq
