// The player's record: coin and gem balances, experience and level, backend identity, nickname, avatar,
// login-reward progress and best scores, one named row each in t_player and mirrored in memory.
// Money moves only through here: a change that would go below zero or past the 64-bit range is refused;
// every accepted change is worked out from the stored balance, books a ledger row and writes the balance
// in one transaction, then raises "coin_change"/"gem_change".
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/config/GameTypes.h"
#include "game/data/DataBooking.h"
#include "game/data/DateTime.h"
#include "game/online/RewardItem.h"

namespace vq {

class DataPlayer {
 public:
  static constexpr const char* DateFormat = DateTime::DateFormat;
  static constexpr const char* INIT_DATE = DateTime::INIT_DATE;

  static DataPlayer* getInstance();
  /// Drops the shared store (the database is closed; tests).
  static void ResetInstance();

  bool initTables();
  /// Loads every row and writes missing default rows (13 values, 21 best scores).
  void initData();

  int64_t getNumGem() const { return numGem; }
  int64_t getNumCoin() const { return numCoin; }
  bool AddGem(int delta, BookingEventType eventType, const std::string& note);
  /// AddGem with the delta negated (in 64 bits, so the lowest int is a well-defined spend).
  bool SubGem(int delta, BookingEventType eventType, const std::string& note);
  bool AddCoin(int delta, BookingEventType eventType, const std::string& note);
  bool SubCoin(int delta, BookingEventType eventType, const std::string& note);
  bool AddExp(int delta, const std::string& note);
  /// GEM and COIN entries go to AddGem/AddCoin; any other kind answers false.
  bool AddReward(const RewardItem& item, BookingEventType eventType, const std::string& note);
  /// Applies every entry, also after one fails; true only when all succeeded.
  bool AddRewards(const std::vector<RewardItem>& items, BookingEventType eventType, const std::string& note);

  /// Books the change and writes the new balance inside a write transaction the caller holds, leaving
  /// memory as it is; the new balance, or none when it would go below zero or out of range. Throws when
  /// the database refuses.
  std::optional<int64_t> WriteBalanceChange(MoneyType type, int64_t delta, BookingEventType eventType,
                                            const std::string& note);
  /// Takes a balance that WriteBalanceChange stored (and the caller committed) into memory and raises
  /// "coin_change" or "gem_change".
  void ApplyBalanceChange(MoneyType type, int64_t balance);

  int64_t getUid() const { return uid; }
  void setUid(int64_t v);
  int64_t getDeviceId() const { return deviceId; }
  void setDeviceId(int64_t v);
  const std::string& getUname() const { return uname; }
  void setUname(const std::string& v);
  int getAvatar() const { return avatar; }
  void setAvatar(int v);
  int getQualityRecommend() const { return qualityRecommend; }
  void setQualityRecommend(int v);
  int getLoginRewardDay() const { return loginRewardDay; }
  void setLoginRewardDay(int v);
  int getLoginRewardStreak() const { return loginRewardStreak; }
  void setLoginRewardStreak(int v);
  DateTime getLoginRewardClaimTime() const { return loginRewardClaimTime; }
  void setLoginRewardClaimTime(DateTime v);
  /// The backend's token for this device, from the last login; empty before one. Never logged.
  const std::string& getToken() const { return token; }
  /// Keeps a new token in row "token" (made on the first login, so a fresh record has 13 value rows).
  void setToken(const std::string& v);
  int64_t getExp() const { return exp; }
  int getLevel() const { return level; }
  DateTime getCreateTime() const { return createTime; }
  int getBike() const { return bike; }

  int getBestScore(SinglePlayMode mode, WayDireMode way) const;
  void UpdateBestScore(SinglePlayMode mode, WayDireMode way, int score);

  /// Write one row's val, its str, or its str as a time "yyyy-MM-dd HH:mm:ss"; the text is bound.
  bool Modify(const std::string& name, int64_t val);
  bool Modify(const std::string& name, const std::string& str);
  bool Modify(const std::string& name, DateTime time);

  /// "u" and a whole random number from 10000 to 99999998.
  static std::string RandName();
  /// True unless the published version is newer than this app's version.
  bool isLatestVersion() const;
  /// The comparison behind isLatestVersion; a part that is not a whole number counts as 0.
  static bool IsLatestVersion(const std::string& appVersion, const std::string& published);
  /// The row name of a best score: "best_" + mode key word + "_" + direction code.
  static std::string BestScoreRow(SinglePlayMode mode, WayDireMode way);

  // Set by the login from the backend's reply; memory only.
  std::string lastestVersion;
  bool isForceUpdate = false;

 private:
  bool ChangeBalance(MoneyType type, int64_t delta, BookingEventType eventType, const std::string& note);
  int64_t StoredVal(const std::string& name);
  void Insert(const std::string& name, int64_t val, const std::string& str);

  int64_t numGem = 0;
  int64_t numCoin = 1000;
  int64_t uid = 0;
  std::string uname;
  int avatar = 1;
  int64_t exp = 0;
  int level = 1;
  int bike = 1;
  int64_t deviceId = 0;
  DateTime createTime;
  int qualityRecommend = -1;
  int loginRewardDay = 0;
  int loginRewardStreak = 0;
  DateTime loginRewardClaimTime;
  std::string token;
  std::map<SinglePlayMode, std::map<WayDireMode, int>> bestScores;
};

}  // namespace vq
