// What the online panels ask of the long-lived backend clients, as narrow services a scene's builder
// fills (UseGameServices) and a test fills with fakes: the leaderboards and the daily rewards. An
// empty service means the client does not run; the panel then shows nothing new.
#pragma once
#include <optional>
#include <vector>

#include "game/online/RankController.h"
#include "game/online/RewardItem.h"

namespace vq {

class RankPracticePanel;
class LoginRewardLayer;
class LoginRewardAutoOpen;

/// The leaderboard client's cache and fetch.
class RankBoards {
 public:
  virtual ~RankBoards() = default;
  /// The cached rows of a mode and period (empty when none came yet).
  virtual std::vector<RankDataPracticeItem> Board(int level, int days) = 0;
  /// Asks for a fresh copy; "rank_receive" announces it.
  virtual void Request(int level, int days) = 0;
};

/// The login-reward client's cycle and bonuses.
class DailyRewards {
 public:
  virtual ~DailyRewards() = default;
  /// Element d - 1 is day d's rewards; empty until fetched.
  virtual std::vector<std::vector<RewardItem>> Cycle() = 0;
  virtual std::optional<std::vector<RewardItem>> StreakBonus(int streak) = 0;
  /// A reward can be claimed now.
  virtual bool Due() = 0;
};

/// Serves the panels from RankController and LoginRewardController while they run.
void UseGameServices(RankPracticePanel& panel);
void UseGameServices(LoginRewardLayer& layer);
void UseGameServices(LoginRewardAutoOpen& opener);

}  // namespace vq
