// The login-reward client: once per run, after the player has a backend id, fetches the cycle of daily
// rewards (element d - 1 is day d's list) and the streak bonuses (element s - 1 for a streak of s).
// It waits for the id in 5 s steps of real time and retries a network error after 30 s.
// Long-lived: survives scene loads, a later copy removes itself.
#pragma once
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/common/Service.h"
#include "game/online/OnlineAnalytics.h"
#include "game/online/RewardItem.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vq {

using RewardItems = std::vector<RewardItem>;

class LoginRewardController : public Component {
 public:
  static LoginRewardController* instance;

  static constexpr float ID_WAIT_SECONDS = 5;
  static constexpr float RETRY_SECONDS = 30;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  const std::vector<RewardItems>& RewardList() const { return rewardList; }
  const std::vector<RewardItems>& StreakBonus() const { return streakBonus; }
  /// Nothing for d of 0 or less or with no bonuses; else the bonus of min(d, count).
  std::optional<RewardItems> getStreakBonus(int d) const;

  void Request();
  Routine _Request();
  /// Takes a "/loginreward" reply; false when it was not a JSON object.
  bool TakeReply(const std::string& body);

  static RewardItems RewardsItemFromArray(const nlohmann::json& arr);
  static RewardItem RewardItemFromNode(const nlohmann::json& node);

  /// Whether a player who opened the panel now could claim: the lists are in, the backend time is
  /// known and the last claim was not on the backend's today. The home screen opens the panel on it.
  bool isRewardDue() const;

  std::vector<RewardItems> rewardList;
  std::vector<RewardItems> streakBonus;

  /// Where failures are reported; empty while no analytics runs.
  Service<OnlineAnalytics> analytics;
  /// False keeps Start from fetching (tests that drive the routine themselves).
  bool requestOnStart = true;
};

}  // namespace vq
