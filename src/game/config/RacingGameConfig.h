// The read-only catalogue of the game's static data (bikes, avatars, achievements, career levels,
// sceneries, boosters), loaded from the JSON resources when the component is created, plus the game's
// shared constants and conversions. A scene that brings its own catalogue replaces the shared instance.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/config/AchieveConfig.h"
#include "game/config/BikeConfig.h"
#include "game/config/CatalogueRecords.h"
#include "game/config/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

#ifndef VELQUORA_HOME_URL
#define VELQUORA_HOME_URL "https://api.velquora.example/velquora"
#endif

namespace vq {

class RacingGameConfig : public Component {
 public:
  static constexpr int DEFAULT_BIKE_ID = 1;
  static constexpr int MaxUpgradeLevel = 10;
  static constexpr int ITEM_ID_BOOSTER_TIME = 2;
  static constexpr float SPEED_FACTOR = 1.5f;
  static constexpr float SPEED_FACTOR_1 = 1.0f / 1.5f;
  static constexpr float LEN_FACTOR = 2.4f;
  static constexpr float LEN_FACTOR_1 = 1.0f / 2.4f;

  static constexpr const char* PREF_BIKE_DECOR = "bike_decor";
  static constexpr const char* PREF_BIKE_DECAL_IDX = "bike_decal_idx";
  static constexpr const char* PREF_SINGLE_PLAY_MODE = "single_play_mode";
  static constexpr const char* PREF_SINGLE_WAY_MODE = "single_way_mode";
  static constexpr const char* PREF_SINGLE_PLAY_SCENE = "single_play_scene";
  static constexpr const char* PREF_SINGLE_PLAY_WEATHER_ = "single_play_weather_";
  static constexpr const char* PREF_LAST_SELECT_WEATHER = "last_select_weather";
  static constexpr const char* PREF_UPDATE_HINT_TIME = "update_hint_time";
  static constexpr const char* PREF_SOUND_VOL = "sound_vol";
  static constexpr const char* PREF_MUSIC_VOL = "music_vol";
  static constexpr const char* PREF_GRAPHIC_QUALITY = "graphic_quality";
  static constexpr const char* PREF_STEER_MODE = "steer_mode";
  static constexpr const char* PREF_ACCEL_MODE = "accel_mode";
  static constexpr const char* PREF_USE_KEYBOARD = "use_keyboard";

  /// The build's backend address (override with -DVELQUORA_HOME_URL=...).
  static constexpr const char* DEFAULT_HOME_URL = VELQUORA_HOME_URL;

  /// The shared catalogue (the one created last), or null before any.
  static RacingGameConfig* instance;

  /// Base address of the backend service: --backend, else $VELQUORA_BACKEND, else DEFAULT_HOME_URL.
  static const std::string& homeUrl();
  /// Replaces the base address; only http(s) addresses are taken (false and logged otherwise).
  static bool SetHomeUrl(const std::string& url);

  /// Bike and rider models that content makes available to every catalogue, matched by name when asked.
  static void RegisterBikePrefab(const Prefab& prefab);
  static void RegisterRacerPrefab(const Prefab& prefab);
  static void ClearRegisteredPrefabs();

  // Set in the scene before the catalogue wakes (optional; registered prefabs are used as well).
  std::vector<Prefab> bikePrefabs;
  std::vector<Prefab> racerPrefabs;

  void Awake() override;
  void OnDestroy() override;

  /// Reads every table again; false (logged) when a resource is missing or malformed.
  bool Load();
  bool IsConfigLoaded() const { return isConfigLoaded; }

  /// The first bike with that id, or null.
  const BikeConfig* GetBikeConfig(int id) const;
  const std::vector<BikeConfig>& BikesConfig() const { return bikesConfig; }
  const std::map<BikeUpgradeType, float>& BikesMaxAttr() const { return bikesMaxAttr; }
  /// The model of a bike (its prefab name without the first five characters equals the bike's name),
  /// or null (logged) when none is known.
  const Prefab* GetBikePrefabById(int id);
  /// The first rider model, whatever the id; null when none.
  const Prefab* GetRacerPrefabById(int id) const;
  const AvatarConfig* GetAvatarCfg(int id) const;
  const std::map<int, AvatarConfig>& AvatarsCfg() const { return avatarsCfg; }
  const std::vector<AchieveConfig>& AchievesConfig() const { return achievesConfig; }
  const std::vector<LevelConfig>& LevelConfigs() const { return levelConfigs; }
  const EnvConfig* GetEnvConfig(int id) const;
  const std::map<int, EnvConfig>& EnvsConfig() const { return envsConfig; }
  const ItemConfig* GetItemConfig(int id) const;
  const std::map<int, ItemConfig>& ItemsConfig() const { return itemsConfig; }

  /// 100 × level² − 1: the highest experience that still counts as that level.
  static int64_t level2Exp(int level);
  /// The player level (1 to 999) of an experience total; level L begins at 100 × (L − 1)².
  static int exp2Level(int64_t exp);
  /// "endless", "time", "distance", "xpeed", "marathon", "free"; none for other codes (career too).
  static std::optional<std::string> singleMode2Str(int mode);
  /// The mode's display name; "Endless" for 9901 and every unknown code.
  static std::string singleLevelName(int mode);

 private:
  void ReadLevels();
  void ReadAvatars();
  void ReadBikes();
  void ReadEnvs();
  void ReadAchieves();
  void ReadItems();
  const Prefab* FindBikePrefab(const std::string& bikeName) const;

  bool isConfigLoaded = false;
  std::vector<LevelConfig> levelConfigs;
  std::map<int, AvatarConfig> avatarsCfg;
  std::vector<BikeConfig> bikesConfig;
  std::map<BikeUpgradeType, float> bikesMaxAttr;
  std::map<int, EnvConfig> envsConfig;
  std::vector<AchieveConfig> achievesConfig;
  std::map<int, ItemConfig> itemsConfig;
  std::map<int, Prefab> bikePrefabsById;
};

}  // namespace vq
