// What an operator sets in the JSON file given with --config: the announced version, the daily
// rewards, the leaderboard periods and the limits. Every member is optional; the defaults are below.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/ConsoleSettings.h"

namespace vq::server {

/// One reward of the daily cycle, as the game reads it: {"t": currency, "n": amount} or {"i": item, "n": amount}.
struct RewardEntry {
  int type = 0;    // 1 gem, 2 coin, 9 item
  int itemId = 0;  // when type is 9
  int num = 0;
};
using RewardList = std::vector<RewardEntry>;

struct ServerConfig {
  std::string latestVersion;  // "lver" in the login reply; empty: not announced
  bool forceUpdate = false;   // "fu"
  bool showRank = true;       // "showrank"
  std::vector<RewardList> loginRewards = DefaultLoginRewards();
  std::vector<RewardList> streakBonus = DefaultStreakBonus();
  std::vector<int> rankPeriods = {1, 7, 30};
  int rankSize = 100;
  int rateLimitPerMinute = 300;  // requests per player (or device) and minute; 0 switches the limit off
  size_t maxBodyBytes = 256 * 1024;
  int threads = 0;  // request threads; 0: one per core, at least 8
  int64_t startCoin = 1000;
  int64_t startGem = 0;
  std::optional<double> topSpeedKmh;  // overrides the value worked out from the bike catalogue
  double physicsTolerance = 1.2;      // head room over what the fastest bike can do
  ConsoleSettings console;            // the operator console, off without a token

  static std::vector<RewardList> DefaultLoginRewards();
  static std::vector<RewardList> DefaultStreakBonus();

  /// Reads the members that are present; throws ConfigError naming the member that is wrong.
  static ServerConfig FromJson(const nlohmann::json& j);
  static ServerConfig Load(const std::string& path);
};

struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The reward lists as the game reads them from "rewards" and "streak_bonus".
nlohmann::json RewardListsToJson(const std::vector<RewardList>& lists);

}  // namespace vq::server
