// Race attempts (t_level_try): inserted when a race is set up, completed at its end, then due for
// upload; rows the backend acknowledged are deleted, once their replay has been sent too. Nothing is kept
// in memory.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "game/config/GameTypes.h"
#include "game/data/DateTime.h"

namespace vq {

struct DataLevelTry {
  int64_t id = 0;
  int64_t serverId = 0;
  int64_t uid = 0;
  int level = 0;
  WayDireMode wayDire = WayDireMode::ONE;
  PlaySceneType sceneType = PlaySceneType::Forest;
  WeatherMode weather = WeatherMode::NOON;
  int pass = 0;      // 0 left early, 1 gave up after a crash, 2 goal met
  int score = 0;
  int duration = 0;  // milliseconds
  int bike = 1;
  std::string boosters;
  int interAd = 0;
  int reviveNum = 0;
  int reviveAd = 0;
  int reviveGem = 0;
  int reviveCant = 0;
  int meters = 0;
  int gem = 0;
  int coin = 0;
  DateTime startTimeLocal;
  DateTime endTimeLocal;
  DateTime startTime;
  DateTime endTime;
  std::string note;
  std::string replay;
  std::string checksum;
  std::string ver;
  bool shouldUpload = false;
  int remain = 0;
};

class DataLevelsTry {
 public:
  static constexpr const char* TABLE = "t_level_try";

  static DataLevelsTry* getInstance();
  static void ResetInstance();

  bool initTables();
  void initData() {}

  /// Marks unfinished attempts due, inserts the new one and answers its id (0 on failure).
  int64_t Insert(int level, WayDireMode wayDire, PlaySceneType sceneType, WeatherMode weather, int bike);
  /// stat keys: "boosters", "inter_ad", "revive_num", "revive_ad", "revive_gem", "revive_cant", "meters".
  void UpdateResult(int64_t id, int pass, int score, int duration, int gem, int coin,
                    const std::map<std::string, std::string>& stat, const std::string& note, const std::string& replay);
  std::optional<DataLevelTry> QueryOneForUpload();
  void UpdateServerId(int64_t id, int64_t serverId);
  /// The backend has the attempt (serverId) but not its replay yet: the row stays (upload 2) until
  /// ReplaySettled, and DeleteUploaded leaves it alone meanwhile.
  void MarkReplayDue(int64_t id, int64_t serverId);
  /// The oldest attempt whose replay is still to be sent.
  std::optional<DataLevelTry> QueryOneReplayDue();
  /// The replay was taken, or refused for good: the row may go with the other uploaded ones.
  void ReplaySettled(int64_t id);
  /// The replay text of attempt id; none when there is no such row.
  std::optional<std::string> ReplayOf(int64_t id);
  void DeleteUploaded();

  /// {2: 1, 3: 4} gives "2,3~4"; counts of 0 or less are skipped.
  static std::string boosterToStr(const std::map<int, int>& boosters);

 private:
  std::optional<DataLevelTry> QueryOne(const char* where);
};

}  // namespace vq
