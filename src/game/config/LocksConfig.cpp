/*
 * Keeps the table of player levels that open modes and sceneries, and answers limit and lock
 * questions from it. Reload reads the resource through the configjson readers into local maps and
 * replaces the members once everything has been read. The single instance is made on first use,
 * and the lock checks without a level argument take it from DataPlayer.
 */
#include "game/config/LocksConfig.h"

#include "game/config/ConfigJson.h"
#include "game/data/DataPlayer.h"
#include "platform/services/Log.h"

namespace vq {

using nlohmann::json;
namespace cj = configjson;

namespace {

// A member that the file lacks reads as 0 (never locked); one that is there must be a whole number.
int LevelOr0(const json& obj, const std::string& key, const std::string& where) {
  if (!obj.is_object()) throw cj::ConfigError(where + " is not an object");
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return 0;
  return cj::AsInt(*it, where + "." + key);
}

// Null tells the caller that the whole group is absent, so its limits become 0. Otherwise the
// pointer refers into obj and lives no longer than it does.
const json* MemberIfPresent(const json& obj, const std::string& key, const std::string& where) {
  if (!obj.is_object()) throw cj::ConfigError(where + " is not an object");
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

// Returns a reference to the static pointer, so that getInstance can assign the new table through
// it.
LocksConfig*& LocksConfig::shared() {
  static LocksConfig* locks = nullptr;
  return locks;
}

LocksConfig& LocksConfig::getInstance() {
  if (!shared()) {
    shared() = new LocksConfig();
    // The pointer is already set here, so a failed read still leaves an instance, with empty maps
    // and loaded false; later calls to getInstance do not try again.
    shared()->Reload();
  }
  return *shared();
}

bool LocksConfig::LoadForCatalogue() {
  // On the first call getInstance has just read the file, so its result is reported instead of
  // reading a second time.
  if (!shared()) return getInstance().isLoaded();
  return shared()->Reload();
}

bool LocksConfig::Reload() {
  std::map<SinglePlayMode, std::map<WayDireMode, int>> modes;
  std::map<PlaySceneType, std::map<WeatherMode, int>> scenes;
  try {
    const json doc = cj::LoadObject(RESOURCE);
    const json& modeRoot = cj::Member(doc, "SingleModeLocks");
    for (WayDireMode way : ALL_WAY_DIRE_MODES) {
      const json* byMode = MemberIfPresent(modeRoot, EnumName(way), "SingleModeLocks");
      for (SinglePlayMode mode : ALL_SINGLE_PLAY_MODES)
        modes[mode][way] = byMode ? LevelOr0(*byMode, EnumName(mode), "SingleModeLocks." + EnumName(way)) : 0;
    }
    const json& sceneRoot = cj::Member(doc, "SingleSceneLocks");
    for (WeatherMode weather : ALL_WEATHERS) {
      const json* byScene = MemberIfPresent(sceneRoot, EnumName(weather), "SingleSceneLocks");
      for (PlaySceneType scene : ALL_PLAY_SCENES)
        scenes[scene][weather] =
            byScene ? LevelOr0(*byScene, EnumName(scene), "SingleSceneLocks." + EnumName(weather)) : 0;
    }
  } catch (const std::exception& e) {
    Log::error("LocksConfig: {} could not be read: {}", RESOURCE, e.what());
    return false;
  }
  // Reached after both sections were read in full; an exception above leaves the old maps and the
  // loaded flag as they were.
  modeLocks = std::move(modes);
  sceneLocks = std::move(scenes);
  loaded = true;
  return true;
}

int LocksConfig::getLevelLimit(SinglePlayMode mode, WayDireMode way) const {
  auto m = modeLocks.find(mode);
  // A pair outside the table needs level 1, whereas a key missing from a file that was read was
  // stored as 0.
  if (m == modeLocks.end()) return 1;
  auto w = m->second.find(way);
  return w == m->second.end() ? 1 : w->second;
}

int LocksConfig::getLevelLimit(PlaySceneType scene, WeatherMode weather) const {
  auto s = sceneLocks.find(scene);
  if (s == sceneLocks.end()) return 1;
  auto w = s->second.find(weather);
  return w == s->second.end() ? 1 : w->second;
}

bool LocksConfig::isLocked(SinglePlayMode mode, WayDireMode way) const {
  return isLocked(mode, way, DataPlayer::getInstance()->getLevel());
}

bool LocksConfig::isLocked(PlaySceneType scene, WeatherMode weather) const {
  return isLocked(scene, weather, DataPlayer::getInstance()->getLevel());
}

}  // namespace vq
