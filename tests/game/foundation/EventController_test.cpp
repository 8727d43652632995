// Every analytics operation sends its one event with exactly its parameters, which the analytics
// service keeps in its file; level codes go by their names.
#include <gtest/gtest.h>

#include <functional>

#include "game/ads/AdController.h"
#include "game/foundation/EventController.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"
#include "support/AnalyticsFile.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

using nlohmann::json;

// Calls analytics operations on one controller and compares what reaches the analytics file, event
// by event, with a table of expected names and JSON parameters. SetUp creates the controller and
// runs a frame before each test, so it is already in place when a test adds another. The lookup
// from level code to name is checked directly and again through the operations that take a level
// code.
class EventControllerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ec = GameObject::Create("EventController")->AddComponent<EventController>();
    Frames(1);
  }
  EventController* ec = nullptr;
};

TEST_F(EventControllerTest, LevelCodesGoByTheirNames) {
  // Codes without a name, such as 9900, 9907 and 0, must give an empty string.
  const std::pair<int, const char*> table[] = {{9901, "arcade"}, {9902, "time"}, {9903, "distance"}, {9904, "peri"},
                                               {9905, "dunk"},   {9906, "3ptr"}, {9908, ""},         {9907, ""},
                                               {9900, ""},       {99, ""},       {0, ""}};
  for (const auto& [code, name] : table) EXPECT_EQ(EventController::levelCodeToName(code), name) << code;
}

TEST_F(EventControllerTest, EachOperationSendsItsEventWithExactlyItsParameters) {
  struct Case {
    // A callable lets operations with different argument lists share one table.
    std::function<void(EventController&)> call;
    const char* event;
    json params;
  };
  // Row order matters: the calls are made in this order and event i is checked against row i. A
  // level without a name still sends its event, as levelEnd(9908) does with an empty name.
  const Case cases[] = {
      {[](EventController& e) { e.loginFail("queryuser"); }, "login_fail", {{"type", "queryuser"}}},
      {[](EventController& e) { e.levelStart(9905); }, "level_start", {{"name", "dunk"}}},
      {[](EventController& e) { e.levelEnd(9908); }, "level_end", {{"name", ""}}},
      {[](EventController& e) { e.adInterLevelEnd(9902, 3); }, "ad_inter_level_end", {{"name", "time"}, {"res", 3}}},
      {[](EventController& e) { e.openRank(""); }, "open_rank", {{"from", ""}}},
      {[](EventController& e) { e.adFailToLoad("reward", 1); }, "ad_fail_load", {{"name", "reward"}, {"cnt", 1}}},
      {[](EventController& e) { e.bannerAd("cant"); }, "banner_ad", {{"name", "cant"}}},
      {[](EventController& e) { e.rewardAdTouch("TIME"); }, "reward_ad_touch", {{"name", "TIME"}}},
      {[](EventController& e) { e.rewardAdCantWatch("shop"); }, "reward_ad_cant_watch", {{"name", "shop"}}},
      {[](EventController& e) { e.rewardAdComplete("free_coin"); }, "reward_ad_complete", {{"name", "free_coin"}}},
      {[](EventController& e) { e.ReturnViaNoti("A"); }, "return_via_noti", {{"title", "A"}}},
      {[](EventController& e) { e.updateRemind("goto", "1.4.0"); }, "update", {{"name", "goto"}, {"version", "1.4.0"}}},
  };
  for (const Case& c : cases) c.call(*ec);
  const auto events = test::AnalyticsEvents();
  // Stops the test on a missing or surplus event, before the loop indexes both lists together.
  ASSERT_EQ(events.size(), std::size(cases));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["name"], cases[i].event);
    // The whole object is compared, so a missing or extra key fails as well as a wrong value.
    EXPECT_EQ(events[i]["params"], cases[i].params) << cases[i].event;
  }
  EXPECT_TRUE(Log::CapturedContains("EventController.adFailToLoad reward 1"));
  EXPECT_TRUE(Log::CapturedContains("EventController.bannerAd cant"));
}

TEST_F(EventControllerTest, ALaterControllerRemovesItselfAndTheAdControllerReportsToTheFirst) {
  auto* ads = GameObject::Create("AdController")->AddComponent<AdController>();
  auto* second = GameObject::Create("EventController2")->AddComponent<EventController>();
  // The raw pointer may dangle once the second controller is removed; the Ref can still be tested
  // and then reads as false.
  Ref<EventController> secondRef(second);
  Frames(2);
  EXPECT_EQ(EventController::instance, ec);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(ads->analytics, ec);
}

}  // namespace
}  // namespace vq
