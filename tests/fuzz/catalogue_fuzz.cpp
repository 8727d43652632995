// The catalogue's six JSON files in any state: the input stands in for the file whose table it names
// (or, naming none, one picked by its length) while the other five are the real ones. Loading never
// crashes; a file it cannot use makes the load fail as a whole, and a later good load works again.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "game/config/RacingGameConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Resources.h"

namespace {

using namespace vq;

struct Table {
  const char* file;
  const char* key;
};
const Table kTables[] = {{"LevelsData", "LevelData"},   {"AvatarsData", "AvatarsData"}, {"BikesData", "BikesData"},
                         {"EnvsData", "EnvsData"},      {"AchievesData", "AchievesData"}, {"ItemsData", "ItemsData"}};
constexpr size_t kTableCount = sizeof(kTables) / sizeof(kTables[0]);

std::string Folder() { return fuzz::ScratchFolder() + "/assets"; }
std::string PathOf(const Table& t) { return Folder() + "/Config/" + t.file + ".json"; }

std::string& Real(size_t i) {
  static std::string texts[kTableCount];
  return texts[i];
}

RacingGameConfig* Catalogue() {
  static Engine* engine = new Engine();
  static RacingGameConfig* cfg = [] {
    (void)engine;
    return GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  }();
  return cfg;
}

size_t Pick(const std::string& text) {
  for (size_t i = 0; i < kTableCount; ++i)
    if (text.find(std::string("\"") + kTables[i].key + "\"") != std::string::npos) return i;
  return text.size() % kTableCount;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  std::filesystem::create_directories(Folder() + "/Config");
  for (const char* f : {"LocksData"})
    fuzz::WriteFile(Folder() + "/Config/" + f + ".json", fuzz::ReadFile(Resources::root() + "/Config/" + f + ".json"));
  for (size_t i = 0; i < kTableCount; ++i) {
    Real(i) = fuzz::ReadFile(Resources::root() + "/Config/" + kTables[i].file + ".json");
    fuzz::WriteFile(PathOf(kTables[i]), Real(i));
  }
  Resources::SetRoot(Folder());
  if (!Catalogue()->IsConfigLoaded()) fuzz::Fail("the real catalogue does not load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  const size_t i = Pick(text);
  fuzz::WriteFile(PathOf(kTables[i]), text);
  RacingGameConfig* cfg = Catalogue();
  const bool loaded = cfg->Load();
  if (loaded != cfg->IsConfigLoaded()) fuzz::Fail("the loaded flag disagrees with the load");
  if (loaded) {
    for (int exp : {0, 100, 1000000}) (void)RacingGameConfig::exp2Level(exp);
  }
  fuzz::WriteFile(PathOf(kTables[i]), Real(i));
  return 0;
}
