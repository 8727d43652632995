// The leaderboard client: fetches one leaderboard (a race mode over the last N days) on request, keeps
// every fetched one in a cache keyed by mode and period, and announces each arrival as "rank_receive"
// with the mode. A failed fetch is logged and leaves the cache as it was.
// Long-lived: survives scene loads, a later copy removes itself.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/data/DateTime.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vq {

struct RankDataPracticeItem {
  int rank = 0;
  int64_t uid = 0;
  std::string uname;
  int avatarId = 1;
  int exp = 0;
  /// For the distance and marathon modes a time in milliseconds.
  int score = 0;
  /// When the score was made; 1970-01-01 when the backend's text did not parse.
  DateTime time;

  RankDataPracticeItem() = default;
  RankDataPracticeItem(int rank_, int64_t uid_, std::string uname_, int avatarId_, int exp_, int score_, DateTime time_)
      : rank(rank_), uid(uid_), uname(std::move(uname_)), avatarId(avatarId_), exp(exp_), score(score_), time(time_) {}
};

class RankController : public Component {
 public:
  static RankController* instance;

  void Awake() override;
  void OnDestroy() override;

  /// The cached list of that mode and period, made empty on first access.
  std::vector<RankDataPracticeItem>& getRankPractice(int level, int days);
  /// Starts a fetch and returns at once; several may run side by side.
  void RequestForLevel(int level, int daysRange);
  Routine _RequestForLevel(int level, int daysRange);
  /// Replaces the cached list of (level, daysRange) with a reply's "ranks", in the reply's order (empty
  /// without them); false, and nothing changes, when the reply is not a JSON object.
  bool TakeReply(int level, int daysRange, const std::string& body);

  std::map<int, std::map<int, std::vector<RankDataPracticeItem>>> rankPractice;
};

}  // namespace vq
