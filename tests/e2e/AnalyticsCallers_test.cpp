// Every analytics event of the game reaches the analytics file with its parameters from the place that
// sends it in the real game, driven by taps; and all of them reach the backend's /analytics once each,
// although its first uploads fail.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <set>

#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/AvatarGridItem.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/ProfilePanel.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "platform/core/Scene.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/Analytics.h"
#include "platform/services/LocalNotifications.h"
#include "support/AnalyticsFile.h"
#include "support/FaultServer.h"
#include "support/GameScenesTest.h"
#include "support/PointerTaps.h"

namespace vq {
namespace {

using nlohmann::json;
using test::Named;
using test::Tap;

class AnalyticsCallersTest : public test::GameScenesTest {
 protected:
  void TearDown() override {
    LocalNotifications::SetOpenedFromNotification("");
    RacingGameConfig::SetHomeUrl(RacingGameConfig::DEFAULT_HOME_URL);
    GameScenesTest::TearDown();
  }
  /// The backend: a login with a newer version, a user query that fails, uploads taken.
  test::FaultReply Serve(const test::FaultRequest& r) {
    if (r.path == "/login")
      return {200, R"({"ret":0,"uid":7,"did":3,"token":"5eed","lver":"9.9.9","fu":0,"showrank":1})"};
    if (r.path == "/queryuser") return {200, R"({"ret":0})"};
    if (r.path == "/analytics") {
      std::lock_guard<std::mutex> lock(m_);
      const json batch = json::parse(r.body);
      for (const json& e : batch) uploaded_.push_back(e["id"].get<int64_t>());
      authorized_ = authorized_ && r.headers.count("authorization") && r.headers.at("authorization") == "Bearer 5eed" &&
                    r.Q("uid") == "7";
      return {200, R"({"ret":0,"accepted":)" + std::to_string(batch.size()) + R"(,"duplicates":0,"rejected":[]})"};
    }
    if (r.path == "/time") return {200, R"({"ret":0,"time":"2026-12-25 10:00:00"})"};
    return {200, R"({"ret":0})"};
  }
  /// Frames with a little real time each, so replies of the loopback server arrive as they would.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  std::mutex m_;
  std::vector<int64_t> uploaded_;
  bool authorized_ = true;
};

TEST_F(AnalyticsCallersTest, EveryEventReachesTheFileFromItsCallerAndTheBackendOnceDespiteFailures) {
  test::FaultServer server([this](const test::FaultRequest& r) { return Serve(r); });
  ASSERT_TRUE(server.Start());
  server.SetFault(test::Fault::Status500, 2, "/analytics");
  ASSERT_TRUE(RacingGameConfig::SetHomeUrl(server.base()));
  LocalNotifications::SetOpenedFromNotification("Daily reward");
  AdsSdk* sdk = AdsSdk::Get();
  sdk->script.instantShow = true;
  sdk->script.loadSeconds = 0.2;
  sdk->QueueLoadResults(AdFormat::Banner, {"No fill"});

  engine->LoadScene(content::BOOT_SCENE);
  ASSERT_TRUE(RunUntilScene("Garage", 3));
  Run(60 * 5);  // login, the user query, the version check's first look
  ASSERT_TRUE(Named("PanelUpdate")) << "the newer version is hinted";
  ASSERT_TRUE(Tap("UpdateNow"));
  Run(2);
  HomeContext* home = SceneContext::InScene<HomeContext>(SceneManager::GetActiveScene());
  ASSERT_NE(home, nullptr);
  home->mainMenu->ShowUpdatePanel();
  Run(2);
  ASSERT_TRUE(Tap("Close"));
  Run(2);

  home->mainMenu->ShowGemPanel();
  Run(2);
  ASSERT_TRUE(Tap("WatchAdButton"));
  Run(30);
  ASSERT_TRUE(Tap("CloseButton"));  // "Received ... Gems"
  Run(2);
  ASSERT_TRUE(Tap("Close"));
  ASSERT_TRUE(Tap("ProfileButton"));
  Run(30);
  GameObject* offer = nullptr;
  for (Transform* t : home->profilePanel->sceneRefs.avatarsScrollView->children())
    if (auto* c = t->gameObject()->GetComponent<AvatarGridItem>(); c && c->avatarCfg.id == 7) offer = c->adButton.get();
  ASSERT_TRUE(offer && offer->activeInHierarchy());
  ASSERT_TRUE(Tap(offer));
  Run(30);
  ASSERT_TRUE(Tap("CloseButton"));  // "Avatars Unlocked"
  Run(2);
  ASSERT_TRUE(Tap("Close"));
  Run(2);

  ASSERT_TRUE(Tap("PlayButton"));
  Run(2);
  ASSERT_TRUE(Tap("Mode_ENDLESS"));
  Run(40);
  ASSERT_TRUE(Tap("NextButton"));
  Run(2);
  ASSERT_TRUE(Tap("StartButton"));
  ASSERT_TRUE(RunUntilScene("SinglePlay", 3));
  Run(60 * 3);
  ASSERT_TRUE(Tap("PauseButton"));  // the banner shows while paused
  Run(2);
  ASSERT_TRUE(Tap("Resume"));
  Run(60 * 9);
  RaceContext* race = RaceContext::OfActiveScene();
  GameManager* gm = race ? race->gameManager.get() : nullptr;
  ASSERT_NE(gm, nullptr);
  gm->GameOver();
  Run(30);
  sdk->QueueLoadResults(AdFormat::Rewarded, {"No fill"});  // the ad after this one fails to load
  ASSERT_TRUE(Tap("ReviveAd"));
  Run(30);
  ASSERT_TRUE(gm->IsPlaying()) << "revived by the ad";
  gm->GameOver();
  Run(2);
  ASSERT_TRUE(Tap("ReviveAd"));  // no ad ready
  Run(2);
  ASSERT_TRUE(Tap("CloseButton"));  // "Ad is loading"
  Run(2);
  ASSERT_TRUE(Tap("GiveUp"));
  Run(60 * 12);  // the failed ad is loaded again
  ASSERT_TRUE(Tap("Double"));
  Run(30);
  if (Named("CloseButton")) {
    ASSERT_TRUE(Tap("CloseButton"));  // what the doubled reward says
  }
  Run(2);
  ASSERT_TRUE(Tap("Rank"));
  Run(60 * 40);  // uploads: two fail, then everything goes

  auto params = [](const std::string& name) {
    std::vector<json> out;
    for (const json& e : test::AnalyticsEvents(name)) out.push_back(e["params"]);
    return out;
  };
  auto has = [&](const std::string& name, const json& p) {
    for (const json& q : params(name))
      if (q == p) return true;
    return false;
  };
  EXPECT_EQ(params("return_via_noti"), (std::vector<json>{{{"title", "Daily reward"}}}));
  EXPECT_TRUE(has("login_fail", {{"type", "queryuser"}}));
  EXPECT_TRUE(has("update", {{"name", "show"}, {"version", "9.9.9"}}));
  EXPECT_TRUE(has("update", {{"name", "goto"}, {"version", "9.9.9"}}));
  EXPECT_TRUE(has("update", {{"name", "close"}, {"version", "9.9.9"}}));
  EXPECT_TRUE(has("ad_fail_load", {{"name", "banner"}, {"cnt", 1}}));
  EXPECT_FALSE(params("banner_ad").empty());
  for (const char* place : {"shop", "shop_avatars_unlock", "ENDLESS", "double"})
    EXPECT_TRUE(has("reward_ad_touch", {{"name", place}})) << place;
  for (const char* reward : {"free_coin", "shop_avatars_unlock", "ENDLESS", "double_coin"})
    EXPECT_TRUE(has("reward_ad_complete", {{"name", reward}})) << reward;
  EXPECT_TRUE(has("reward_ad_cant_watch", {{"name", "ENDLESS"}}));
  EXPECT_EQ(params("level_start"), (std::vector<json>{{{"name", "arcade"}}}));
  EXPECT_EQ(params("level_end"), (std::vector<json>{{{"name", "arcade"}}}));
  ASSERT_EQ(params("ad_inter_level_end").size(), 1u);
  EXPECT_EQ(params("ad_inter_level_end")[0]["name"], "arcade");
  EXPECT_TRUE(params("ad_inter_level_end")[0]["res"].is_number_integer());
  EXPECT_EQ(params("open_rank"), (std::vector<json>{{{"from", ""}}}));

  // Nothing lost to the failed uploads, nothing sent twice once delivered.
  const auto kept = test::AnalyticsEvents();
  std::lock_guard<std::mutex> lock(m_);
  EXPECT_GE(server.requestsTo("/analytics").size(), 3u) << "two failed before one went through";
  std::vector<int64_t> ids;
  for (const json& e : kept) ids.push_back(e["id"].get<int64_t>());
  EXPECT_EQ(uploaded_, ids) << "every kept event, once, in order";
  EXPECT_TRUE(authorized_) << "as the signed-in player";
}

}  // namespace
}  // namespace vq
