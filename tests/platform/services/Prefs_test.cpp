#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/services/Resources.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class PrefsTest : public test::EngineTest {};

TEST_F(PrefsTest, ValuesSurviveARestartAndKeepTheirTypes) {
  Prefs::SetInt("single_play_mode", 9903);
  Prefs::SetFloat("SteerSpeed", 3.7f);
  Prefs::SetString("update_hint_time", "2026-12-23 10:00:00");
  Prefs::SetInt("gone", 1);
  Prefs::DeleteKey("gone");
  ASSERT_TRUE(Prefs::Save());

  Prefs::Open(dir->path());  // as the next start of the game does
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
    std::ofstream(dir->file("prefs.json")) << "{\"ints\": {\"FirstRun\": 3";  // cut short
  }
  Prefs::Open(dir->path());
  EXPECT_EQ(Prefs::GetInt("FirstRun", 0), 0);
  EXPECT_TRUE(Log::CapturedContains("unreadable"));
  int kept = 0;
  for (auto& e : std::filesystem::directory_iterator(dir->path()))
    if (e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0) ++kept;
  EXPECT_EQ(kept, 1);

  Prefs::SetInt("FirstRun", 3);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(dir->path());
  EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
}

TEST_F(PrefsTest, DeviceIdIsMadeOnceAndKept) {
  std::string id = Application::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  Application::SetPersistentDataPath(dir->path());  // forgets the cached id
  EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
  EXPECT_EQ(Application::version(), "1.0.0");
}

TEST_F(PrefsTest, OpenUrlTakesOnlyWebLinks) {
  EXPECT_TRUE(Application::OpenURL("https://example.org/app?id=1"));
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Application::OpenURL("https://x.org/a b; rm -rf /"));
}

TEST_F(PrefsTest, ResourcesReadTextByPathAndAnswerNoneWhenMissing) {
  std::filesystem::create_directories(dir->file("Config"));
  std::ofstream(dir->file("Config/Thing.json")) << "{\"a\":1}";
  Resources::SetRoot(dir->path());
  EXPECT_EQ(Resources::LoadText("Config/Thing").value_or(""), "{\"a\":1}");
  EXPECT_FALSE(Resources::LoadText("Config/Missing").has_value());
  EXPECT_TRUE(Log::CapturedContains("none for Config/Missing"));
  EXPECT_FALSE(Resources::LoadText("../outside").has_value());
  Resources::Register<int>("UI/icon_coin", std::make_shared<int>(5));
  EXPECT_EQ(*Resources::Load<int>("UI/icon_coin"), 5);
  EXPECT_EQ(Resources::Load<float>("UI/icon_coin"), nullptr);
}

}  // namespace
}  // namespace vq
