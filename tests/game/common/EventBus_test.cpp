/*
 * Checks the event bus with its payload bag, the weighted random draw and the scene-tree helpers.
 * In the bus tests, Receiver methods are bound as delegates and append to the shared calls list,
 * from which the tests read which handlers ran and in what order. The fixture empties that list
 * before each test, but subscriptions stay on the bus. As receivers are local to a test, an event
 * name used elsewhere must be unsubscribed before the test ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/common/CommonUtil.h"
#include "game/common/NotificationCenter.h"
#include "game/common/RandomUtil.h"
#include "platform/core/Engine.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

std::vector<std::string> calls;

struct Receiver {
  std::string name;
  // Must be set before RemoveSelfAndOther runs, which unsubscribes this receiver's OnEvent.
  Receiver* other = nullptr;
  void OnEvent(GenericDictionary*) { calls.push_back(name); }
  void OnEvent2(GenericDictionary*) { calls.push_back(name + "2"); }
  void Fail(GenericDictionary*) { throw std::runtime_error("handler failed"); }
  // Changes the subscriptions while the bus is dispatching. The delegates are built afresh here,
  // so removal relies on two delegates being equal when receiver and method are equal.
  void RemoveSelfAndOther(GenericDictionary*) {
    calls.push_back(name);
    auto* bus = NotificationCenter::getInstance();
    bus->UnRegister("t_evt", DelegateNoti::bind<&Receiver::RemoveSelfAndOther>(this));
    bus->UnRegister("t_evt", DelegateNoti::bind<&Receiver::OnEvent>(other));
  }
  void ReadId(GenericDictionary* p) { calls.push_back(std::to_string(p->GetValue<int>("id"))); }
};

class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  NotificationCenter* bus = NotificationCenter::getInstance();
  // Each test uses its own event name: the bus lives for the whole process.
  const char* name() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
};

// A null name is ignored when registering and unregistering, and an event nobody subscribed to is
// no error.
TEST_F(EventBusTest, UnknownEventsAndNullNamesDoNothing) {
  EXPECT_NO_THROW(bus->Notify("never_subscribed"));
  Receiver a{"a"};
  bus->Register(nullptr, DelegateNoti::bind<&Receiver::OnEvent>(&a));
  bus->UnRegister(nullptr, DelegateNoti::bind<&Receiver::OnEvent>(&a));
  bus->UnRegister("never_subscribed_either", DelegateNoti::bind<&Receiver::OnEvent>(&a));
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, SameReceiverAndMethodTwiceIsOneSubscriptionAFreshOneRemovesIt) {
  Receiver a{"a"};
  bus->Register(name(), DelegateNoti::bind<&Receiver::OnEvent>(&a));
  bus->Register(name(), DelegateNoti::bind<&Receiver::OnEvent>(&a));
  bus->Register(name(), DelegateNoti::bind<&Receiver::OnEvent2>(&a));  // another method is another one
  bus->Notify(name());
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a2"}));
  bus->UnRegister(name(), DelegateNoti::bind<&Receiver::OnEvent>(&a));
  // Emptied so that the next comparison sees the second Notify alone.
  calls.clear();
  bus->Notify(name());
  EXPECT_EQ(calls, (std::vector<std::string>{"a2"}));
}

// The first Notify calls b, a and c, although a removes itself and c halfway through, so the
// dispatch works on the subscriptions it started with. The second one finds b alone.
TEST_F(EventBusTest, HandlersRunInSubscriptionOrderAndChangesDuringDispatchWaitForTheNext) {
  Receiver a{"a"}, b{"b"}, c{"c"};
  a.other = &c;
  bus->Register("t_evt", DelegateNoti::bind<&Receiver::OnEvent>(&b));
  bus->Register("t_evt", DelegateNoti::bind<&Receiver::RemoveSelfAndOther>(&a));
  bus->Register("t_evt", DelegateNoti::bind<&Receiver::OnEvent>(&c));
  bus->Notify("t_evt");
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
  calls.clear();
  bus->Notify("t_evt");
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  // The name t_evt is fixed and b is a local, so a subscription left behind would point to a dead
  // object.
  bus->UnRegister("t_evt", DelegateNoti::bind<&Receiver::OnEvent>(&b));
}

// The exception passes out through Notify, and b, subscribed after the failing handler, isn't
// called.
TEST_F(EventBusTest, AFailingHandlerStopsTheDispatchAndReachesTheSender) {
  Receiver a{"a"}, b{"b"};
  bus->Register(name(), DelegateNoti::bind<&Receiver::OnEvent>(&a));
  bus->Register(name(), DelegateNoti::bind<&Receiver::Fail>(&a));
  bus->Register(name(), DelegateNoti::bind<&Receiver::OnEvent>(&b));
  EXPECT_THROW(bus->Notify(name()), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventBusTest, BagsCarryIntegersAndMisuseFails) {
  Receiver a{"a"};
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&Receiver::ReadId>(&a));
  GenericDictionary bag;
  bag.Add("id", 4);
  bus->Notify(NotificationCenter::BIKE_SELECT, &bag);
  EXPECT_EQ(calls, (std::vector<std::string>{"4"}));
  // BIKE_SELECT is a name the game itself uses, so the subscription must not outlive the local
  // receiver.
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&Receiver::ReadId>(&a));

  // Adding an existing key throws and doesn't overwrite the value.
  EXPECT_THROW(bag.Add("id", 5), std::invalid_argument);
  EXPECT_THROW(bag.GetValue<int>("type_2"), std::out_of_range);
  // Values aren't converted: the int 4 can't be read as text.
  EXPECT_THROW(bag.GetValue<std::string>("id"), std::bad_any_cast);
  EXPECT_FALSE(bag.ContainsKey("type_2"));
  // Null has to read back as whatever pointer type is asked for. std::any_cast matches types
  // exactly, so a stored nullptr_t would fail for Receiver* without special handling.
  bag.Add("obj", nullptr);
  EXPECT_EQ(bag.GetValue<Receiver*>("obj"), nullptr);
}

TEST(RandomUtilTest, WeightedDrawsFollowTheWeights) {
  Engine engine;
  // The fixed seed makes the draws the same in every run, so the tolerance below can't fail by
  // chance.
  engine.random().Seed(2026);
  const std::vector<int> w{10, 9, 8, 7, 6, 5, 5, 5};  // sums to 55, as the traffic lanes
  std::vector<int> counts(w.size());
  const int n = 110000;
  // at() also catches a result of -1, which becomes a huge index and throws. Weight 10 should come
  // up about 110000 × 10 / 55 = 20000 times, give or take 660.
  for (int i = 0; i < n; ++i) ++counts.at(static_cast<size_t>(RandomUtil::rand(w)));
  for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(counts[i] / double(n), w[i] / 55.0, 0.006) << "index " << i;

  // An index with weight 0 is never drawn, and -1 means there is nothing to draw from.
  EXPECT_EQ(RandomUtil::rand({0, 3, 0}), 1);
  EXPECT_EQ(RandomUtil::rand({}), -1);
  EXPECT_EQ(RandomUtil::rand({0, 0}), -1);
}

class CommonUtilTest : public test::EngineTest {};

TEST_F(CommonUtilTest, ChildLookupIsOneLevelDeepAndLayersReachInactiveDescendants) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root->transform());
  GameObject* grand = GameObject::Create("Grand", child->transform());
  // Inactive on purpose: the layer change must reach it all the same.
  grand->SetActive(false);
  EXPECT_EQ(CommonUtil::getChildByName(root, "Child"), child);
  EXPECT_EQ(CommonUtil::getChildByName(root, "Grand"), nullptr);
  EXPECT_EQ(CommonUtil::getChildByName(nullptr, "Child"), nullptr);

  CommonUtil::SetLayerRecursively(root, "UI");
  EXPECT_EQ(grand->layer(), 5);
  CommonUtil::removeAllChildren(root);
  // The children are counted after a frame, which gives deferred destruction time to happen.
  Frames(1);
  EXPECT_EQ(root->transform()->childCount(), 0);
}

}  // namespace
}  // namespace vq
