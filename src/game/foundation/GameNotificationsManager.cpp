/*
 * Sets up local notifications at start and swaps the two reminders in and out as the player leaves
 * and returns. Focus, pause and quit signals all run through OnApplicationFocus, where away_
 * remembers which side the game is on, so overlapping signals act once. That path stays closed
 * until Start has found the notification service and set started_.
 */
#include "game/foundation/GameNotificationsManager.h"

#include "game/foundation/EventController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Log.h"

namespace vq {

GameNotificationsManager* GameNotificationsManager::instance = nullptr;

void GameNotificationsManager::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());
    DontDestroyOnLoad(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void GameNotificationsManager::Start() {
  if (instance != this) return;
  LocalNotifications* service = LocalNotifications::Get();
  if (!service) return;
  // Set only once a service exists; without one, later focus changes are ignored.
  started_ = true;
  // Registered first because each notification sent from here names this channel.
  service->RegisterChannel({CHANNEL_ID, CHANNEL_NAME, CHANNEL_IMPORTANCE, CHANNEL_DESCRIPTION});
  if (auto intent = service->GetLastNotificationIntent()) {
    if (EventController::instance) EventController::instance->ReturnViaNoti(intent->notification.title);
  }
  // The player is here: what would have called them back is no longer needed.
  CancelReminders();
}

void GameNotificationsManager::ScheduleNotification(const std::string& title, const std::string& text, DateTime time) {
  Log::info("ScheduleNotification {} {}", title, time.ToString());
  LocalNotifications* service = LocalNotifications::Get();
  if (!service) return;
  LocalNotification n;
  n.title = title;
  n.text = text;
  // The service takes the time as text, so milliseconds are dropped.
  n.fireTime = time.ToString();
  service->SendNotification(n, CHANNEL_ID);
}

// No ids are kept from sending, so reminders are recognised by channel and title. Notifications
// with other titles stay, and a changed title no longer matches those scheduled under the old one.
void GameNotificationsManager::CancelReminders() {
  LocalNotifications* service = LocalNotifications::Get();
  if (!service) return;
  for (const LocalNotification& n : service->Scheduled())
    if (n.channel == CHANNEL_ID && (n.title == DAILY_TITLE || n.title == COMEBACK_TITLE)) service->Cancel(n.id);
}

void GameNotificationsManager::ScheduleReminders() {
  CancelReminders();
  // Read once so that both delays count from the same moment: leaving on Monday at 18:00 gives
  // Tuesday 18:00 and Thursday 18:00.
  const DateTime now = DateTime::Now();
  ScheduleNotification(DAILY_TITLE, DAILY_TEXT, now.AddHours(DAILY_AFTER_HOURS));
  ScheduleNotification(COMEBACK_TITLE, COMEBACK_TEXT, now.AddHours(COMEBACK_AFTER_HOURS));
}

void GameNotificationsManager::OnApplicationFocus(bool focused) {
  if (!started_ || instance != this) return;
  // Acts on the change, not on the signal: a focus loss followed by a pause and a quit schedules
  // once, at the first of them, and the later two find away_ already true.
  if (!focused && !away_) ScheduleReminders();
  if (focused && away_) CancelReminders();
  away_ = !focused;
}

void GameNotificationsManager::OnApplicationPause(bool paused) { OnApplicationFocus(!paused); }

void GameNotificationsManager::OnApplicationQuit() { OnApplicationFocus(false); }

void GameNotificationsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace vq
