// The lock table ("Config/LocksData") in any state. Reading never crashes, and a table that does not read
// keeps the one read before.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "game/config/LocksConfig.h"
#include "platform/services/Resources.h"

namespace {
std::string Folder() { return vq::fuzz::ScratchFolder() + "/assets"; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace vq;
  fuzz::QuietLogs();
  std::filesystem::create_directories(Folder() + "/Config");
  // Taken before SetRoot below, while root() still names the real assets.
  const std::string real = Resources::root() + "/Config/LocksData.json";
  fuzz::WriteFile(Folder() + "/Config/LocksData.json", fuzz::ReadFile(real));
  Resources::SetRoot(Folder());
  if (!LocksConfig::getInstance().isLoaded()) fuzz::Fail("the real lock table does not load from " + real);
  return 0;
}

// The real table is not put back between inputs, so the locks in force carry over from one input
// to the next and the checks below hold for whichever table was kept.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vq;
  fuzz::WriteFile(Folder() + "/Config/LocksData.json", fuzz::Text(data, size));
  LocksConfig& locks = LocksConfig::getInstance();
  // Plain auto copies the tables, so the comparison after Reload is against the old contents.
  const auto modesBefore = locks.modeLocks;
  const auto scenesBefore = locks.sceneLocks;
  if (!locks.Reload() && (locks.modeLocks != modesBefore || locks.sceneLocks != scenesBefore))
    fuzz::Fail("a table that did not read changed the locks");
  for (SinglePlayMode mode : ALL_SINGLE_PLAY_MODES)
    for (WayDireMode way : ALL_WAY_DIRE_MODES)
      if (locks.isLocked(mode, way, 999) && locks.getLevelLimit(mode, way) <= 999) fuzz::Fail("a mode open at its level reads locked");
  for (PlaySceneType scene : ALL_PLAY_SCENES)
    for (WeatherMode weather : ALL_WEATHERS)
      if (locks.isLocked(scene, weather, 1) != (locks.getLevelLimit(scene, weather) > 1))
        fuzz::Fail("a scenery lock disagrees with its level");
  return 0;
}
