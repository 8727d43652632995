// The notification manager registers the game's channel, reports a return through a notification once,
// and keeps the two reminders pending exactly while the player is away; the schedule is kept in the data
// directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/foundation/EventController.h"
#include "game/foundation/GameNotificationsManager.h"
#include "platform/core/GameObject.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Log.h"
#include "support/AnalyticsFile.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// Runs the notification manager through start, loss of focus, return, quit and a second run, and
// reads the results from the notification service, the analytics file and the log. Start sets the
// opening title, creates the event controller and then the manager, and runs two frames so that
// the manager can register its channel and report a return.
class NotificationsTest : public test::EngineTest {
 protected:
  void TearDown() override {
    // The title is set through a static call, not on a manager, so it is cleared here to keep the
    // next test's plain start from counting as a return.
    LocalNotifications::SetOpenedFromNotification("");
    EngineTest::TearDown();
  }
  GameNotificationsManager* Start(const char* openedFrom = nullptr) {
    // Must come before the manager is created, because the manager looks for the title as it
    // starts.
    if (openedFrom) LocalNotifications::SetOpenedFromNotification(openedFrom);
    GameObject::Create("EventController")->AddComponent<EventController>();
    auto* m = GameObject::Create("GameNotificationsManager")->AddComponent<GameNotificationsManager>();
    Frames(2);
    return m;
  }
  static std::vector<std::string> ScheduledTitles() {
    std::vector<std::string> out;
    for (const auto& n : LocalNotifications::Get()->Scheduled()) out.push_back(n.title);
    return out;
  }
};

TEST_F(NotificationsTest, ANormalStartRegistersTheChannelAndReportsNoReturn) {
  Start();
  const auto& channels = LocalNotifications::Get()->channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].id, "channel_id");
  EXPECT_EQ(channels[0].name, "Default Channel");
  EXPECT_EQ(channels[0].importance, 3);
  EXPECT_EQ(channels[0].description, "Generic notifications");
  EXPECT_TRUE(test::AnalyticsEvents("return_via_noti").empty());
}

TEST_F(NotificationsTest, AStartFromANotificationIsReportedOnceWithItsTitle) {
  Start("A");
  // The second manager arrives after the first has reported; there must still be one event and one
  // channel.
  GameObject::Create("GameNotificationsManager2")->AddComponent<GameNotificationsManager>();
  Frames(2);
  const auto events = test::AnalyticsEvents("return_via_noti");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["params"], nlohmann::json({{"title", "A"}}));
  EXPECT_EQ(LocalNotifications::Get()->channels().size(), 1u) << "the second manager registered nothing";
}

TEST_F(NotificationsTest, LeavingSetsBothRemindersComingBackCancelsThemAndTheyOutliveTheProcess) {
  Start();
  EXPECT_TRUE(ScheduledTitles().empty());
  engine->NotifyFocus(false);
  // Losing focus twice in a row must leave two reminders, not four.
  engine->NotifyFocus(false);
  EXPECT_EQ(ScheduledTitles(), (std::vector<std::string>{"Daily reward", "The highway misses you"}));
  EXPECT_TRUE(Log::CapturedContains("ScheduleNotification Daily reward "));
  const auto daily = LocalNotifications::Get()->Scheduled()[0];
  EXPECT_EQ(daily.channel, "channel_id");
  // Times are text with the year first and zero padding, as in 2000-01-01 00:00:00, so text order
  // is also time order.
  EXPECT_GT(daily.fireTime, LocalNotifications::NowText());
  engine->NotifyFocus(true);
  EXPECT_TRUE(ScheduledTitles().empty());

  // Coming back emptied the schedule, so the reminders found by the next run were set by quitting,
  // with no loss of focus before it.
  engine->NotifyQuit();
  EXPECT_TRUE(std::filesystem::exists(dir->file("notifications.json")));
  // The next run finds them, and the tap on one opens the game from it.
  engine.reset();
  engine = std::make_unique<Engine>();
  // No manager has been created in this engine yet, so the two titles come from the previous run.
  EXPECT_EQ(ScheduledTitles().size(), 2u);
  Start("Daily reward");
  EXPECT_EQ(test::AnalyticsEvents("return_via_noti").size(), 1u);
  EXPECT_TRUE(ScheduledTitles().empty()) << "the player is back";
}

TEST_F(NotificationsTest, ADueNotificationIsShownOnceAndLeavesTheSchedule) {
  Start();
  LocalNotification n;
  n.title = "Now";
  n.text = "due";
  // A time long past makes the notification due as soon as the service checks its schedule.
  n.fireTime = "2000-01-01 00:00:00";
  LocalNotifications::Get()->SendNotification(n, "channel_id");
  Frames(120);
  ASSERT_EQ(LocalNotifications::Get()->Shown().size(), 1u);
  EXPECT_EQ(LocalNotifications::Get()->Shown()[0].title, "Now");
  EXPECT_EQ(LocalNotifications::Get()->backendName(), "log") << "headless tests show nothing on a desktop";
  EXPECT_TRUE(LocalNotifications::Get()->Scheduled().empty());
}

}  // namespace
}  // namespace vq
