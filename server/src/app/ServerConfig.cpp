/*
 * Turns the operator's JSON into a ServerConfig, and reward lists back into JSON. Load reads the
 * file and hands it to FromJson, which starts from the defaults, overwrites the members that are
 * present and checks ranges only once all are read. The helpers report a bad value as a
 * ConfigError naming its key, and Load puts the path in front, so one sentence tells the operator
 * where to look.
 */
#include "app/ServerConfig.h"

#include <fstream>
#include <sstream>

namespace vq::server {

using nlohmann::json;

namespace {

// The fields in order are type, itemId and num, so Coins(500) is {2, 0, 500}.
RewardEntry Coins(int n) { return {2, 0, n}; }
RewardEntry Gems(int n) { return {1, 0, n}; }

// "i" takes precedence: {"i": 7, "t": 1, "n": 2} becomes type 9, item 7, amount 2, and "t" is not
// looked at. An empty array gives an empty list.
RewardList ReadRewardList(const json& arr, const std::string& where) {
  if (!arr.is_array()) throw ConfigError(where + " must be an array of rewards");
  RewardList out;
  for (const json& r : arr) {
    if (!r.is_object() || !r.contains("n") || !r["n"].is_number_integer())
      throw ConfigError(where + ": every reward needs an integer \"n\"");
    RewardEntry e;
    e.num = r["n"].get<int>();
    if (r.contains("i")) {
      if (!r["i"].is_number_integer()) throw ConfigError(where + ": \"i\" must be an integer");
      e.type = 9;
      e.itemId = r["i"].get<int>();
    } else if (r.contains("t") && r["t"].is_number_integer()) {
      e.type = r["t"].get<int>();
      if (e.type != 1 && e.type != 2) throw ConfigError(where + ": \"t\" must be 1 (gems) or 2 (coins)");
    } else {
      throw ConfigError(where + ": every reward needs \"t\" or \"i\"");
    }
    if (e.num <= 0) throw ConfigError(where + ": \"n\" must be above 0");
    out.push_back(e);
  }
  return out;
}

std::vector<RewardList> ReadRewardLists(const json& j, const char* key) {
  if (!j.is_array()) throw ConfigError(std::string(key) + " must be an array of reward lists");
  std::vector<RewardList> out;
  // The index goes into the name, so a bad reward in the third list is reported under
  // login_rewards[2].
  for (size_t i = 0; i < j.size(); ++i) out.push_back(ReadRewardList(j[i], std::string(key) + "[" + std::to_string(i) + "]"));
  return out;
}

// Only an absent key yields the fallback; an explicit null counts as present, fails the conversion
// and becomes a ConfigError.
template <class T>
T Get(const json& j, const char* key, T fallback) {
  if (!j.contains(key)) return fallback;
  try {
    return j[key].get<T>();
  } catch (const json::exception&) {
    throw ConfigError(std::string(key) + " has the wrong type");
  }
}

}  // namespace

std::vector<RewardList> ServerConfig::DefaultLoginRewards() {
  return {{Coins(500)}, {Coins(1000)}, {Gems(5)}, {Coins(1500)}, {Coins(2000)}, {Gems(10)}, {Coins(3000), Gems(20)}};
}

std::vector<RewardList> ServerConfig::DefaultStreakBonus() {
  return {{Coins(100)}, {Coins(200)}, {Coins(300)}, {Coins(400)}, {Coins(500)}, {Coins(600)}, {Coins(800), Gems(5)}};
}

ServerConfig ServerConfig::FromJson(const json& j) {
  if (!j.is_object()) throw ConfigError("the configuration must be a JSON object");
  ServerConfig c;
  c.latestVersion = Get<std::string>(j, "latest_version", c.latestVersion);
  c.forceUpdate = Get<bool>(j, "force_update", c.forceUpdate);
  c.showRank = Get<bool>(j, "showrank", c.showRank);
  // A given list replaces the default cycle whole: one day in the file means a cycle of one day,
  // not one merged into seven.
  if (j.contains("login_rewards")) c.loginRewards = ReadRewardLists(j["login_rewards"], "login_rewards");
  if (j.contains("streak_bonus")) c.streakBonus = ReadRewardLists(j["streak_bonus"], "streak_bonus");
  c.rankPeriods = Get<std::vector<int>>(j, "rank_periods", c.rankPeriods);
  c.rankSize = Get<int>(j, "rank_size", c.rankSize);
  c.rateLimitPerMinute = Get<int>(j, "rate_limit_per_minute", c.rateLimitPerMinute);
  c.maxBodyBytes = Get<size_t>(j, "max_body_bytes", c.maxBodyBytes);
  c.threads = Get<int>(j, "threads", c.threads);
  c.startCoin = Get<int64_t>(j, "start_coin", c.startCoin);
  c.startGem = Get<int64_t>(j, "start_gem", c.startGem);
  // Set only when the key is there; left empty, TopSpeedFor falls back to the bike catalogue.
  if (j.contains("top_speed_kmh")) c.topSpeedKmh = Get<double>(j, "top_speed_kmh", 0);
  c.physicsTolerance = Get<double>(j, "physics_tolerance", c.physicsTolerance);
  if (const std::string problem = ReadConsoleSettings(j, c.console); !problem.empty()) throw ConfigError(problem);

  if (c.loginRewards.empty()) throw ConfigError("login_rewards must hold at least one day");
  if (c.rankPeriods.empty()) throw ConfigError("rank_periods must hold at least one period");
  // Both ends count: 1 and 366 pass, 0 and 367 do not.
  for (int d : c.rankPeriods)
    if (d < 1 || d > 366) throw ConfigError("rank_periods must be whole days from 1 to 366");
  if (c.rankSize < 1 || c.rankSize > 1000) throw ConfigError("rank_size must be from 1 to 1000");
  if (c.rateLimitPerMinute < 0) throw ConfigError("rate_limit_per_minute must not be negative");
  if (c.maxBodyBytes < 1024) throw ConfigError("max_body_bytes must be at least 1024");
  if (c.threads < 0 || c.threads > 1024) throw ConfigError("threads must be from 0 to 1024");
  if (c.topSpeedKmh && *c.topSpeedKmh <= 0) throw ConfigError("top_speed_kmh must be above 0");
  if (c.physicsTolerance < 1) throw ConfigError("physics_tolerance must be at least 1");
  return c;
}

ServerConfig ServerConfig::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ConfigError("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  // Both kinds of failure get the path in front, as in "server.json: rank_size must be from 1 to
  // 1000". The error for an unreadable file already holds it, so it is thrown outside the try.
  try {
    return FromJson(json::parse(ss.str()));
  } catch (const json::exception& e) {
    throw ConfigError(path + ": " + e.what());
  } catch (const ConfigError& e) {
    throw ConfigError(path + ": " + e.what());
  }
}

json RewardListsToJson(const std::vector<RewardList>& lists) {
  // Starts as an explicit array, so an empty set of lists gives [] and not null.
  json out = json::array();
  for (const RewardList& l : lists) {
    json day = json::array();
    for (const RewardEntry& e : l) {
      // Mirrors ReadRewardList: only type 9 is written with "i", so lists read from the settings
      // come out with the same values.
      if (e.type == 9)
        day.push_back({{"i", e.itemId}, {"n", e.num}});
      else
        day.push_back({{"t", e.type}, {"n", e.num}});
    }
    out.push_back(std::move(day));
  }
  return out;
}

}  // namespace vq::server
