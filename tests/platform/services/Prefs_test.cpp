/*
 * Drives the preference store through real files in the fixture's directory, together with the
 * application identity, link opening and resource lookups. The usual path is to set values, or to
 * write the JSON by hand, then save and call Prefs::Open again on the same directory, which makes
 * the store read the disk as a fresh start would. Save has to come before that reopening, since
 * only what reached the file can be found again. Losses are detected through getter defaults,
 * HasKey, the captured log and the names of the files left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/services/Resources.h"
#include "support/FileAccess.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class PrefsTest : public test::EngineTest {};

TEST_F(PrefsTest, ValuesSurviveARestartAndKeepTheirTypes) {
  Prefs::SetInt("single_play_mode", 9903);
  Prefs::SetFloat("SteerSpeed", 3.7f);
  Prefs::SetString("update_hint_time", "2026-12-23 10:00:00");
  // Set and deleted before the save, so the deletion has to hold across the reload as well as in
  // memory.
  Prefs::SetInt("gone", 1);
  Prefs::DeleteKey("gone");
  ASSERT_TRUE(Prefs::Save());

  Prefs::Open(dir->path());  // as the next start of the game does
  // The default differs from the stored value, 9901 against 9903, so a lost key cannot pass for a
  // kept one.
  EXPECT_EQ(Prefs::GetInt("single_play_mode", 9901), 9903);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SteerSpeed"), 3.7f);
  EXPECT_EQ(Prefs::GetString("update_hint_time"), "2026-12-23 10:00:00");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_EQ(Prefs::GetInt("SteerSpeed", -1), -1) << "a float key read as int answers the default";
  EXPECT_EQ(Prefs::GetInt("missing", 42), 42);
  EXPECT_FALSE(std::filesystem::exists(Prefs::filePath() + ".tmp"));
}

TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideAndTheGameStartsOnDefaults) {
  {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Open reads it.
    std::ofstream(dir->file("prefs.json")) << "{\"ints\": {\"FirstRun\": 3";  // cut short
  }
  Prefs::Open(dir->path());
  EXPECT_EQ(Prefs::GetInt("FirstRun", 0), 0);
  EXPECT_TRUE(Log::CapturedContains("unreadable"));
  int kept = 0;
  // The rest of the name after the prefix is not fixed, so copies are counted by prefix; rfind
  // from position 0 can match only at the very start of the name.
  for (auto& e : std::filesystem::directory_iterator(dir->path()))
    if (e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0) ++kept;
  EXPECT_EQ(kept, 1);

  // Keeping the damaged copy must leave the normal path usable, so a later save and reload work as
  // on a first start.
  Prefs::SetInt("FirstRun", 3);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(dir->path());
  EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
}

// One value that cannot be read back (JSON has no NaN or infinity, and a hand-edited file may hold a
// string where a number belongs) costs that value only, never the player's other settings.
TEST_F(PrefsTest, AValueThatCannotBeReadBackCostsOnlyThatValue) {
  Prefs::SetInt("single_play_mode", 9903);
  Prefs::SetString("update_hint_time", "2026-12-23 10:00:00");
  // Neither of these two values may make Save fail; after the reload both keys answer the defaults
  // passed in, 2.0 and 1.0.
  Prefs::SetFloat("SteerSpeed", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetFloat("Sensitivity", std::numeric_limits<float>::infinity());
  Prefs::SetFloat("Volume", 0.5f);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(dir->path());
  EXPECT_EQ(Prefs::GetInt("single_play_mode"), 9903);
  EXPECT_EQ(Prefs::GetString("update_hint_time"), "2026-12-23 10:00:00");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.5f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SteerSpeed", 2.0f), 2.0f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Sensitivity", 1.0f), 1.0f);

  {
    // Good and bad entries share each map. 1e30 is a valid JSON number but far above the int
    // maximum of 2147483647, so it fails on range where "lots" fails on type.
    std::ofstream(dir->file("prefs.json"), std::ios::trunc)
        << R"({"version": 1, "ints": {"FirstRun": 3, "Coins": "lots", "Big": 1e30},)"
        << R"( "floats": {"Volume": 0.25, "Bad": [1]}, "strings": {"Name": "Ann", "Num": 7}})";
  }
  Prefs::Open(dir->path());
  EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("Name"), "Ann");
  // HasKey is asked because a getter would also answer its default for a key held under another
  // type.
  for (const char* key : {"Coins", "Big", "Bad", "Num"}) EXPECT_FALSE(Prefs::HasKey(key)) << key;
  for (auto& e : std::filesystem::directory_iterator(dir->path()))
    EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
}

// Reads in binary mode so a comparison sees every byte. A file that cannot be opened gives an
// empty string, which then fails the comparison.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sorted because directory_iterator promises no order. Callers compare the whole list, so a
// leftover temporary or a set-aside copy shows up as an extra name.
std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file the game may not read (its mode changed by hand or by a backup tool) still holds the player's
// settings: the session runs on defaults and never writes over it.
TEST_F(PrefsTest, AFileThatCannotBeOpenedIsKeptLoggedAndNeverWrittenOver) {
  namespace fs = std::filesystem;
  const std::string original = R"({"version": 1, "ints": {"FirstRun": 3, "steer_mode": 2}})";
  { std::ofstream(Prefs::filePath()) << original; }
  fs::permissions(Prefs::filePath(), fs::perms::none);
  {
    // The superuser passes by file modes, so ok() is asserted before the failed open is relied on.
    // The block ends the guard's life before the file is read back.
    const test::PermissionsApply modes;
    ASSERT_TRUE(modes.ok());
    Prefs::Open(dir->path());
    EXPECT_EQ(Prefs::GetInt("FirstRun", 0), 0) << "the session runs on defaults";
    EXPECT_TRUE(Log::CapturedContains("cannot be read")) << "the player's file is named in the log";
    Prefs::SetInt("FirstRun", 3);
    Prefs::SetInt("steer_mode", 0);
    for (int frame = 0; frame < 3; ++frame) Prefs::Save();
    EXPECT_EQ(Prefs::GetInt("steer_mode", 1), 0) << "the session still sees its own changes";
  }
  // Read permission has to return first, or ReadAll would give an empty string.
  fs::permissions(Prefs::filePath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadAll(Prefs::filePath()), original);
  EXPECT_EQ(FileNames(dir->path()), std::vector<std::string>{"prefs.json"});
}

// JSON allows numbers no double can hold; one such value in a hand-edited file costs that value alone.
TEST_F(PrefsTest, ANumberBeyondEveryRangeCostsOnlyThatValue) {
  // The largest finite double has 309 digits, so 400 nines overflow it without any exponent.
  const std::string huge(400, '9');
  struct Case {
    std::string ints, floats;
  };
  // The cases vary the sign, the exponent form, the position of the value and the map that holds
  // it. An ints text starts with a comma because it is spliced in after the FirstRun entry.
  const Case cases[] = {
      {"", R"("SteerSpeed": -1e400, "Volume": 0.5)"},
      {"", R"("Volume": 0.5, "SteerSpeed": 1E+999)"},
      {"", R"("SteerSpeed": )" + huge + R"(, "Volume": 0.5)"},
      {R"(, "SteerSpeed": -)" + huge, R"("Volume": 0.5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ints + c.floats);
    {
      // Note holds the same number forms inside a string, around an escaped quote, so dealing with
      // huge numbers must leave string contents alone.
      std::ofstream(Prefs::filePath(), std::ios::trunc)
          << R"({"version": 1, "ints": {"FirstRun": 3)" << c.ints << R"(}, "floats": {)" << c.floats
          << R"(}, "strings": {"Name": "Ann", "Note": "-1e400 \" 1e999"}})";
    }
    // A message left from the previous case would otherwise satisfy the log check below.
    Log::ClearCaptured();
    Prefs::Open(dir->path());
    EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
    EXPECT_EQ(Prefs::GetString("Name"), "Ann");
    EXPECT_EQ(Prefs::GetString("Note"), "-1e400 \" 1e999");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("SteerSpeed"));
    EXPECT_TRUE(Log::CapturedContains("could not be read"));
    EXPECT_EQ(FileNames(dir->path()), std::vector<std::string>{"prefs.json"}) << "nothing was set aside";
  }
}

TEST_F(PrefsTest, AFileThatCannotBeWrittenIsReportedOnceAndWrittenWhenItCanBe) {
  // A directory where the temporary file goes makes every write fail, as a full disk does.
  std::filesystem::create_directory(Prefs::filePath() + ".tmp");
  // The value stays pending through the failures: five saves fail with one report, and once the
  // obstacle is gone the next Save writes 3 without another SetInt.
  Prefs::SetInt("FirstRun", 3);
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(Prefs::Save());
  int reports = 0;
  // The comparison binds tighter than +=, so each matching line adds 1.
  for (const std::string& line : Log::Captured()) reports += line.find("could not write") != std::string::npos;
  EXPECT_EQ(reports, 1);

  std::filesystem::remove(Prefs::filePath() + ".tmp");
  EXPECT_TRUE(Prefs::Save());
  Prefs::Open(dir->path());
  EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
}

TEST_F(PrefsTest, DeviceIdIsMadeOnceAndKept) {
  std::string id = Application::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  Application::SetPersistentDataPath(dir->path());  // forgets the cached id
  // With the cached id dropped, an equal answer shows that the id does not depend on the running
  // session.
  EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
  EXPECT_EQ(Application::version(), "1.0.0");
}

TEST_F(PrefsTest, OpenUrlTakesOnlyWebLinks) {
  EXPECT_TRUE(Application::OpenURL("https://example.org/app?id=1"));
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Application::OpenURL("https://x.org/a b; rm -rf /"));
}

// Child processes of this test process: pid and state letter ('Z' for one that ended unreaped).
std::vector<std::pair<int, char>> Children() {
  std::vector<std::pair<int, char>> out;
  for (auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string line;
    // Skips entries without a readable stat line, including a process that ends during the walk.
    if (!std::getline(in, line)) continue;
    // The line reads pid, name in parentheses, state, parent pid. The name may itself hold spaces
    // or parentheses, so parsing starts after the last one: "42 (a) b) S 7" gives state S and
    // parent 7.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    // /proc/self has a stat file too, but it describes this process, whose parent is another, so
    // stoi sees only numeric names.
    if (ppid == getpid()) out.emplace_back(std::stoi(e.path().filename().string()), state);
  }
  return out;
}

TEST_F(PrefsTest, OpenedLinksLeaveNoZombieProcesses) {
  // A stand-in browser launcher that ends at once.
  const std::string bin = dir->file("bin");
  std::filesystem::create_directories(bin);
  { std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit 0\n"; }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  Application::SetHeadless(false);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Application::OpenURL("https://example.org/page" + std::to_string(i)));
  // Let the launchers end (bounded; no timing is asserted).
  for (int wait = 0; wait < 1000; ++wait) {
    auto kids = Children();
    // all_of also holds for an empty list, so the wait ends whether the launchers were reaped or
    // are zombies. The limit is 1000 rounds of 10 ms, about ten seconds.
    if (std::all_of(kids.begin(), kids.end(), [](auto& k) { return k.second == 'Z'; })) break;
    usleep(10000);
  }
  // One more launch gives reaping done at launch time its chance to collect the four that have
  // ended.
  ASSERT_TRUE(Application::OpenURL("https://example.org/last"));
  Application::SetHeadless(true);
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_LE(Children().size(), 1u) << "only the launcher just started may still be around";
}

TEST_F(PrefsTest, ResourcesReadTextByPathAndAnswerNoneWhenMissing) {
  std::filesystem::create_directories(dir->file("Config"));
  std::ofstream(dir->file("Config/Thing.json")) << "{\"a\":1}";
  Resources::SetRoot(dir->path());
  EXPECT_EQ(Resources::LoadText("Config/Thing").value_or(""), "{\"a\":1}");
  EXPECT_FALSE(Resources::LoadText("Config/Missing").has_value());
  EXPECT_TRUE(Log::CapturedContains("none for Config/Missing"));
  EXPECT_FALSE(Resources::LoadText("../outside").has_value());
  // Registered objects are found by path and type together: the same path asked for as float gives
  // null, not a pointer of the wrong type.
  Resources::Register<int>("UI/icon_coin", std::make_shared<int>(5));
  EXPECT_EQ(*Resources::Load<int>("UI/icon_coin"), 5);
  EXPECT_EQ(Resources::Load<float>("UI/icon_coin"), nullptr);
}

}  // namespace
}  // namespace vq
