// A home context with fake services that record what the screens ask of them, on a fresh engine with
// the game's real lock table.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/config/LocksConfig.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/services/Log.h"
#include "support/TestSupport.h"

namespace vq::test {

// One object answers for all seven services, so a test sets values and reads recorded calls in one
// place. It is plugged in by reference, so it has to outlive the context.
class FakeHomeServices : public HomePlayer,
                         public HomeSounds,
                         public HomeDialogs,
                         public HomeAds,
                         public HomeAnalytics,
                         public HomeQuality,
                         public HomePlatform {
 public:
  int level = 1;
  std::string published;
  bool forced = false;
  std::string appVersion = "1.0.0";
  int recommend = -1;
  float sound = 1, music = 1;
  int engineLevel = 3;

  std::vector<int> engineLevels;  // every direct level change
  std::vector<int> storedLevels;  // every level stored as the setting
  std::vector<std::string> urls, dialogs, scenes;
  std::vector<std::pair<std::string, std::string>> reminders;
  int clicks = 0, homeMusic = 0, bannerHidden = 0, sceneSettings = 0;
  // Every asynchronous load returns this same operation, whose progress the test moves by hand.
  std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();

  /// Serves every slot of ctx.
  void ServeAll(HomeContext& ctx) {
    ctx.player.Use(*this);
    ctx.sounds.Use(*this);
    ctx.dialogs.Use(*this);
    ctx.ads.Use(*this);
    ctx.analytics.Use(*this);
    ctx.quality.Use(*this);
    ctx.platform.Use(*this);
  }

  int playerLevel() const override { return level; }
  void ApplySceneSettings() override { ++sceneSettings; }
  std::string lastestVersion() const override { return published; }
  bool isForceUpdate() const override { return forced; }
  // Versions are compared for equality, not order: with the app at 1.0.0 a published 0.9.0 also
  // counts as an update. An unknown, empty version counts as up to date.
  bool isLatestVersion() const override { return published.empty() || published == appVersion; }
  int qualityRecommend() const override { return recommend; }
  void setQualityRecommend(int l) override { recommend = l; }
  void playButton() override { ++clicks; }
  void PlayHomeBgMusic() override { ++homeMusic; }
  void ShowMsgDialog(const std::string& m, int) override { dialogs.push_back(m); }
  // The callback is dropped, so what a confirmation would do never runs here; only title and
  // message are kept.
  void ShowConfirmDialog(const std::string& t, const std::string& m, std::function<void()>) override {
    dialogs.push_back(t + ": " + m);
  }
  float soundVolume() const override { return sound; }
  float musicVolume() const override { return music; }
  void setSoundVolume(float v) override { sound = v; }
  void setMusicVolume(float v) override { music = v; }
  void HideBanner() override { ++bannerHidden; }
  void updateRemind(const std::string& n, const std::string& v) override { reminders.emplace_back(n, v); }
  // Both this and StoreQualityLevel change the level in force, but each records into its own list,
  // so a test can tell a trial level from a stored setting.
  void SetEngineQualityLevel(int l) override {
    engineLevel = l;
    engineLevels.push_back(l);
  }
  int engineQualityLevel() const override { return engineLevel; }
  void StoreQualityLevel(int l) override {
    storedLevels.push_back(l);
    engineLevel = l;
  }
  bool OpenURL(const std::string& u) override {
    urls.push_back(u);
    return true;
  }
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& n) override {
    scenes.push_back(n);
    return op;
  }
  // Direct and asynchronous loads land in the same list, in call order.
  void LoadScene(const std::string& n) override { scenes.push_back(n); }
  void Quit() override { ++quits; }
  int quits = 0;
};

class FrontendTest : public EngineTest {
 protected:
  // The base comes first because objects need its engine. The lock table is a singleton that lives
  // across tests, so it is loaded afresh for each.
  void SetUp() override {
    EngineTest::SetUp();
    LocksConfig::getInstance().Reload();
    ctxObject = GameObject::Create("Home");
    ctx = ctxObject->AddComponent<HomeContext>();
    fake = std::make_unique<FakeHomeServices>();
    fake->ServeAll(*ctx);
  }
  // A derived fixture finishes its own cleanup before calling this, as no object is left
  // afterwards.
  void TearDown() override {
    engine.reset();  // the context goes before the fake it uses
    EngineTest::TearDown();
  }
  /// A UI object under the context's root, so its components find the context.
  GameObject* Child(const std::string& name, GameObject* parent = nullptr) {
    return GameObject::Create(name, (parent ? parent : ctxObject)->transform());
  }
  // The counterpart of ServeAll: a slot added there must be cleared here too.
  void UnplugAll() {
    ctx->player.Clear();
    ctx->sounds.Clear();
    ctx->dialogs.Clear();
    ctx->ads.Clear();
    ctx->analytics.Clear();
    ctx->quality.Clear();
    ctx->platform.Clear();
  }
  // Counts captured lines that contain the text; a line that has it twice counts once.
  static int CountLog(const std::string& text) {
    int n = 0;
    for (const std::string& l : Log::Captured())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }

  GameObject* ctxObject = nullptr;
  HomeContext* ctx = nullptr;
  std::unique_ptr<FakeHomeServices> fake;
};

}  // namespace vq::test
