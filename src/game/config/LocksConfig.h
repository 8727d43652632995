// The player level from which each race mode opens in each traffic direction, and each scenery in each
// weather, read from "Config/LocksData". A pair without an entry needs level 1.
#pragma once
#include <map>

#include "game/config/GameTypes.h"

namespace vq {

class LocksConfig {
 public:
  static constexpr const char* RESOURCE = "Config/LocksData";

  /// The one lock table; the first use reads the resource.
  static LocksConfig& getInstance();

  /// Reads the resource again; false (logged) when it is missing or malformed, the old table kept.
  bool Reload();
  /// The catalogue's last loading step: the first call creates the table (reading it once), later
  /// calls read it again. True when the table was read.
  static bool LoadForCatalogue();
  bool isLoaded() const { return loaded; }

  int getLevelLimit(SinglePlayMode mode, WayDireMode way) const;
  int getLevelLimit(PlaySceneType scene, WeatherMode weather) const;
  /// Locked while the player's level (the player record) is below the limit.
  bool isLocked(SinglePlayMode mode, WayDireMode way) const;
  bool isLocked(PlaySceneType scene, WeatherMode weather) const;
  /// The same for a given player level.
  bool isLocked(SinglePlayMode mode, WayDireMode way, int playerLevel) const {
    return playerLevel < getLevelLimit(mode, way);
  }
  bool isLocked(PlaySceneType scene, WeatherMode weather, int playerLevel) const {
    return playerLevel < getLevelLimit(scene, weather);
  }

  std::map<SinglePlayMode, std::map<WayDireMode, int>> modeLocks;
  std::map<PlaySceneType, std::map<WeatherMode, int>> sceneLocks;

 private:
  LocksConfig() = default;
  static LocksConfig*& shared();
  bool loaded = false;
};

}  // namespace vq
