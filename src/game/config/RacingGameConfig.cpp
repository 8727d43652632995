/*
 * Loads the game's catalogue from JSON resources into lookup tables and holds the backend address
 * and the registered models. Awake makes the component the shared instance and calls Load, which
 * runs the readers one after another and sets isConfigLoaded when all of them and the lock table
 * succeed. The readers throw ConfigError for bad data, and Load turns that into a log line and
 * false. Registered prefabs and the address live in function-local statics, apart from the
 * instance, so they can be set before it exists.
 */
#include "game/config/RacingGameConfig.h"

#include <algorithm>
#include <cstdlib>

#include "game/config/ConfigJson.h"
#include "game/config/LocksConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Log.h"

namespace vq {

using nlohmann::json;
namespace cj = configjson;

// Set in Awake and cleared in OnDestroy, so it is null before the first and after the last of
// these.
RacingGameConfig* RacingGameConfig::instance = nullptr;

namespace {

std::string& homeUrlSetting() {
  // Runs once, on first use: later changes to the environment variable have no effect, while
  // SetHomeUrl can still replace the value.
  static std::string url = [] {
    if (const char* e = std::getenv("VELQUORA_BACKEND"); e && *e) {
      std::string v(e);
      // rfind with position 0 tests for a prefix, as it can match nowhere but at the start.
      if (v.rfind("https://", 0) == 0 || v.rfind("http://", 0) == 0) {
        while (!v.empty() && v.back() == '/') v.pop_back();
        return v;
      }
      Log::error("RacingGameConfig: VELQUORA_BACKEND is not an http(s) address, using the default");
    }
    return std::string(RacingGameConfig::DEFAULT_HOME_URL);
  }();
  return url;
}

// A static inside a function is built on first call, so registration works even from another
// file's static initialiser.
std::vector<Prefab>& registeredBikes() {
  static std::vector<Prefab> v;
  return v;
}
std::vector<Prefab>& registeredRacers() {
  static std::vector<Prefab> v;
  return v;
}

/// Runs one table reader; a malformed file names the resource in the error.
template <class F>
void ReadTable(const char* resource, F&& read) {
  try {
    read(cj::LoadObject(resource));
  } catch (const cj::ConfigError& e) {
    // Both kinds of exception leave as ConfigError, the type that Load catches, with the resource
    // name put in front.
    throw cj::ConfigError(std::string(resource) + ": " + e.what());
  } catch (const json::exception& e) {
    throw cj::ConfigError(std::string(resource) + ": " + e.what());
  }
}

}  // namespace

const std::string& RacingGameConfig::homeUrl() { return homeUrlSetting(); }

bool RacingGameConfig::SetHomeUrl(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log::error("RacingGameConfig: backend address must start with https:// or http://, keeping {}", homeUrl());
    return false;
  }
  std::string v = url;
  while (!v.empty() && v.back() == '/') v.pop_back();
  if (v.rfind("http://", 0) == 0) Log::warn("RacingGameConfig: backend address {} is not encrypted", v);
  homeUrlSetting() = v;
  return true;
}

void RacingGameConfig::RegisterBikePrefab(const Prefab& prefab) { registeredBikes().push_back(prefab); }
void RacingGameConfig::RegisterRacerPrefab(const Prefab& prefab) { registeredRacers().push_back(prefab); }
void RacingGameConfig::ClearRegisteredPrefabs() {
  registeredBikes().clear();
  registeredRacers().clear();
}

void RacingGameConfig::Awake() {
  instance = this;
  // Every later scene reads the catalogue the boot scene loaded, so it outlives the scene that made it.
  if (gameObject() && !transform()->parent()) DontDestroyOnLoad(gameObject());
  Time::setTimeScale(1);
  Load();
}

void RacingGameConfig::OnDestroy() {
  // The check keeps an older component from clearing the pointer when a newer one has already
  // taken it over in Awake.
  if (instance == this) instance = nullptr;
}

bool RacingGameConfig::Load() {
  // Goes false before the tables are touched and stays so on failure. Each reader clears its own
  // table first, so after a failed load some tables may be new, empty or partly filled; this flag
  // tells whether they can be used.
  isConfigLoaded = false;
  try {
    ReadLevels();
    ReadAvatars();
    ReadBikes();
    ReadEnvs();
    ReadAchieves();
    ReadItems();
    // The lock table reports failure by its return value instead of throwing, so it needs a check
    // of its own.
    if (!LocksConfig::LoadForCatalogue()) {
      Log::error("RacingGameConfig.Load failed: the lock table could not be read");
      return false;
    }
  } catch (const cj::ConfigError& e) {
    Log::error("RacingGameConfig.Load failed: {}", e.what());
    return false;
  }
  isConfigLoaded = true;
  Log::info("RacingGameConfig homeUrl {}", homeUrl());
  Log::info("RacingGameConfig loaded: {} bikes, {} avatars, {} achievements, {} levels, {} sceneries, {} boosters",
            bikesConfig.size(), avatarsCfg.size(), achievesConfig.size(), levelConfigs.size(), envsConfig.size(),
            itemsConfig.size());
  return true;
}

void RacingGameConfig::ReadLevels() {
  levelConfigs.clear();
  ReadTable("Config/LevelsData", [&](const json& doc) {
    for (const json& r : cj::Array(doc, "LevelData")) {
      LevelConfig c;
      c.level = cj::Int(r, "id");
      c.mapId = cj::Int(r, "map");
      c.type = static_cast<LevelType_>(cj::Int(r, "type"));
      c.timeLimit = cj::IntOr(r, "time", 0);
      c.numLoop = cj::IntOr(r, "loop", 0);
      c.numEnemy = cj::Int(r, "enemy");
      // Each entry is a pair of code and count: [51, 3] asks for 3 of target 51. When a code is
      // repeated, the later count wins.
      for (const json& t : cj::Array(r, "collect"))
        c.targets[cj::AsInt(cj::Element(t, 0, "collect entry"), "target code")] =
            cj::AsInt(cj::Element(t, 1, "collect entry"), "target count");
      levelConfigs.push_back(std::move(c));
    }
  });
}

void RacingGameConfig::ReadAvatars() {
  avatarsCfg.clear();
  ReadTable("Config/AvatarsData", [&](const json& doc) {
    for (const json& r : cj::Array(doc, "AvatarsData")) {
      AvatarConfig c;
      c.id = cj::Int(r, "id");
      c.price = cj::IntOr(r, "price", 0);
      // A repeated avatar id overwrites the earlier record without an error, unlike sceneries and
      // boosters, where it stops the load.
      avatarsCfg[c.id] = c;
    }
  });
}

void RacingGameConfig::ReadBikes() {
  bikesConfig.clear();
  bikePrefabsById.clear();
  bikesMaxAttr.clear();
  // Starts each maximum at 0 so that std::max below has a value to compare with, and a reload does
  // not keep the old peaks.
  for (BikeUpgradeType t : ALL_UPGRADE_TYPES) bikesMaxAttr[t] = 0;
  ReadTable("Config/BikesData", [&](const json& doc) {
    for (const json& r : cj::Array(doc, "BikesData")) {
      BikeConfig c;
      c.id = cj::Int(r, "id");
      c.name = cj::Text(r, "name");
      c.price = cj::Int(r, "price");
      c.levelLimit = cj::IntOr(r, "level_limit", 0);
      for (BikeUpgradeType t : ALL_UPGRADE_TYPES) {
        const std::string key = BikeConfig::UpgradeType2Str(t);
        // Each attribute is an array of the value at level 0 and the increase per level.
        const json& a = cj::Array(r, key.c_str());
        c.attrInit[t] = cj::Number(cj::Element(a, 0, key), key);
        c.attrAdd[t] = cj::Number(cj::Element(a, 1, key), key);
        // Keeps the highest value over all bikes, taken at level 10 and raised by 8 percent: init
        // 100 and add 5 give (100 + 50) × 1.08 = 162.
        bikesMaxAttr[t] = std::max(bikesMaxAttr[t], (c.attrInit[t] + c.attrAdd[t] * 10.0f) * 1.08f);
      }
      c.upgradesPriceTotal = cj::Int(r, "upgrade_price_total");
      bikesConfig.push_back(c);
      // A bike without a model is logged but stays in the catalogue; GetBikePrefabById looks for
      // its model again when asked.
      if (const Prefab* p = FindBikePrefab(c.name))
        bikePrefabsById.emplace(c.id, *p);
      else
        Log::error("RacingGameConfig: no model for bike id {}", c.id);
    }
  });
}

void RacingGameConfig::ReadEnvs() {
  envsConfig.clear();
  ReadTable("Config/EnvsData", [&](const json& doc) {
    for (const json& r : cj::Array(doc, "EnvsData")) {
      EnvConfig c;
      c.id = cj::Int(r, "id");
      c.name = cj::Text(r, "name");
      c.openMusic = cj::Text(r, "music0");
      c.music = cj::Text(r, "music");
      const json& reward = cj::Array(r, "reward");
      // Fewer than three rewards throw; further elements are ignored.
      for (size_t i = 0; i < 3; ++i) c.moneyReward[i] = cj::AsInt(cj::Element(reward, i, "\"reward\""), "\"reward\"");
      // emplace does not replace an existing key, so its false result reveals the duplicate.
      if (!envsConfig.emplace(c.id, c).second)
        throw cj::ConfigError("scenery id " + std::to_string(c.id) + " occurs twice");
    }
  });
}

void RacingGameConfig::ReadAchieves() {
  achievesConfig.clear();
  ReadTable("Config/AchievesData", [&](const json& doc) {
    for (const json& r : cj::Array(doc, "AchievesData")) {
      AchieveConfig c;
      c.type = static_cast<AchieveType>(cj::Int(r, "type_code"));
      c.countType = AchieveConfig::ParseCountType(cj::Text(r, "count_type"));
      c.icon = cj::Text(r, "icon");
      c.title = cj::Text(r, "title");
      c.desc = cj::Text(r, "desc");
      // The index comes from the order in the file, so it equals the position in subList that
      // getSub expects.
      int idx = 0;
      for (const json& s : cj::Array(r, "list")) {
        AchieveSubConfig sub;
        sub.idx = idx++;
        sub.goal = cj::Int(s, "goal");
        sub.reward = cj::Int(s, "reward");
        // A stage without its own text takes the achievement's, which is why those are read before
        // the list. An empty text that is present is kept.
        sub.title = cj::TextIfPresent(s, "title").value_or(c.title);
        sub.desc = cj::TextIfPresent(s, "desc").value_or(c.desc);
        c.subList.push_back(std::move(sub));
      }
      achievesConfig.push_back(std::move(c));
    }
  });
}

void RacingGameConfig::ReadItems() {
  itemsConfig.clear();
  ReadTable("Config/ItemsData", [&](const json& doc) {
    for (const json& r : cj::Array(doc, "ItemsData")) {
      ItemConfig c;
      c.id = cj::Int(r, "id");
      c.name = cj::Text(r, "name");
      c.desc = cj::Text(r, "desc");
      for (const json& p : cj::Array(r, "price_list")) c.priceList.push_back({cj::Int(p, "num"), cj::Int(p, "gem")});
      if (c.priceList.empty()) throw cj::ConfigError("booster " + std::to_string(c.id) + " has no price");
      // A piece count of 0 or less has no price a piece.
      if (c.priceList[0].num <= 0) throw cj::ConfigError("booster " + std::to_string(c.id) + " has a bad piece count");
      // The first price entry sets the price a piece, by integer division: 10 gems for 3 pieces
      // give 3.
      c.price = c.priceList[0].gem / c.priceList[0].num;
      if (!itemsConfig.emplace(c.id, c).second)
        throw cj::ConfigError("booster id " + std::to_string(c.id) + " occurs twice");
    }
  });
}

// Ignores the first five characters of the prefab's name and compares the rest exactly, so
// "12345Rex" matches the bike "Rex". The instance's own prefabs come before the registered ones.
// The result points into one of these vectors and goes stale when that vector grows or is cleared.
const Prefab* RacingGameConfig::FindBikePrefab(const std::string& bikeName) const {
  auto matches = [&](const Prefab& p) { return p.name.size() >= 5 && p.name.compare(5, std::string::npos, bikeName) == 0; };
  for (const Prefab& p : bikePrefabs)
    if (matches(p)) return &p;
  for (const Prefab& p : registeredBikes())
    if (matches(p)) return &p;
  return nullptr;
}

// A linear search in file order, so with a repeated id the first record is the one found.
const BikeConfig* RacingGameConfig::GetBikeConfig(int id) const {
  for (const BikeConfig& b : bikesConfig)
    if (b.id == id) return &b;
  return nullptr;
}

const Prefab* RacingGameConfig::GetBikePrefabById(int id) {
  if (auto it = bikePrefabsById.find(id); it != bikePrefabsById.end()) return &it->second;
  // Models registered after loading are still found by the bike's name.
  if (const BikeConfig* b = GetBikeConfig(id))
    if (const Prefab* p = FindBikePrefab(b->name)) return &bikePrefabsById.emplace(id, *p).first->second;
  Log::error("RacingGameConfig.GetBikePrefabById: no model for bike id {}", id);
  return nullptr;
}

// The id is not used: the first prefab of the instance, or else the first registered one, serves
// for every racer.
const Prefab* RacingGameConfig::GetRacerPrefabById(int) const {
  if (!racerPrefabs.empty()) return &racerPrefabs.front();
  if (!registeredRacers().empty()) return &registeredRacers().front();
  return nullptr;
}

const AvatarConfig* RacingGameConfig::GetAvatarCfg(int id) const {
  auto it = avatarsCfg.find(id);
  return it == avatarsCfg.end() ? nullptr : &it->second;
}

const EnvConfig* RacingGameConfig::GetEnvConfig(int id) const {
  auto it = envsConfig.find(id);
  return it == envsConfig.end() ? nullptr : &it->second;
}

const ItemConfig* RacingGameConfig::GetItemConfig(int id) const {
  auto it = itemsConfig.find(id);
  return it == itemsConfig.end() ? nullptr : &it->second;
}

// The highest experience that still belongs to a level: 99 for level 1, 399 for level 2. The LL
// suffix makes the product 64-bit before it can overflow an int.
int64_t RacingGameConfig::level2Exp(int level) { return 100LL * level * level - 1; }

int RacingGameConfig::exp2Level(int64_t exp) {
  // Finds the first level whose upper bound reaches exp: 99 gives 1, 100 gives 2 and 400 gives 3.
  // Zero and negative values give 1, and above 99600399, the bound of level 998, the answer is
  // 999.
  for (int level = 1; level <= 998; ++level)
    if (level2Exp(level) >= exp) return level;
  return 999;
}

std::optional<std::string> RacingGameConfig::singleMode2Str(int mode) {
  switch (static_cast<SinglePlayMode>(mode)) {
    case SinglePlayMode::ENDLESS: return "endless";
    case SinglePlayMode::TIME: return "time";
    case SinglePlayMode::DISTANCE: return "distance";
    case SinglePlayMode::XPEED: return "xpeed";
    case SinglePlayMode::MARATHON: return "marathon";
    case SinglePlayMode::FREE: return "free";
    // CAREER and unknown codes have no text here, so callers must handle the empty optional.
    default: return std::nullopt;
  }
}

std::string RacingGameConfig::singleLevelName(int mode) {
  switch (mode) {
    case 9902: return "Time Attack";
    case 9903: return "Distance";
    case 9904: return "Xpeed";
    case 9905: return "Marathon";
    case 9908: return "Free";
    // Unlike singleMode2Str, this always gives a name: 9901, CAREER's 99 and unknown codes all
    // read "Endless".
    default: return "Endless";
  }
}

}  // namespace vq
