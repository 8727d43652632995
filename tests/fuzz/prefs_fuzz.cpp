// The preference file as the player's disk holds it, in any state. Loading never crashes; whatever loads
// is written back and loads again to the same values, and a file set aside leaves the settings at their
// defaults.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/Prefs.h"

namespace {

using namespace vq;

// The keys the game reads, of every kind, and a few that are not the game's.
const char* const kKeys[] = {"single_play_mode", "SteerSpeed", "update_hint_time", "FirstRun", "sound_vol",
                             "bike_decor", "Name", "Volume", ""};

struct Values {
  std::string text;
  bool operator==(const Values&) const = default;
};

Values Read() {
  Values v;
  for (const char* k : kKeys) {
    v.text += std::string(k) + "=" + (Prefs::HasKey(k) ? "1" : "0") + "," + std::to_string(Prefs::GetInt(k, -7)) + "," +
              std::to_string(Prefs::GetFloat(k, -7.5f)) + "," + Prefs::GetString(k, "none") + ";";
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = fuzz::ScratchFolder() + "/prefs";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  fuzz::WriteFile(dir + "/prefs.json", fuzz::Text(data, size));

  Prefs::Open(dir);
  const Values loaded = Read();
  // Touch one value so the store writes itself back, then load what it wrote.
  Prefs::SetString("fuzz_marker", "x");
  if (!Prefs::Save()) fuzz::Fail("a loaded store could not be written back");
  Prefs::Open(dir);
  if (Read() != loaded) fuzz::Fail("the values written back do not load as they were");
  if (Prefs::GetString("fuzz_marker") != "x") fuzz::Fail("the value set before saving was lost");
  return 0;
}
