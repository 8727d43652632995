// Prepares the local-notification service for the game: registers the game's channel and tells
// analytics when the player came back by tapping one of its notifications. It also keeps the game's two
// reminders: while the game runs none is pending; when the player leaves (the window loses focus, the
// app is paused or quits) a daily-reward reminder is set for a day later and a come-back reminder for
// three days later, each replacing the one set before. Long-lived: survives scene loads, a later copy
// removes itself without registering anything.
#pragma once
#include <string>

#include "game/data/DateTime.h"
#include "platform/core/Component.h"

namespace vq {

class GameNotificationsManager : public Component {
 public:
  static GameNotificationsManager* instance;

  static constexpr const char* CHANNEL_ID = "channel_id";
  static constexpr const char* CHANNEL_NAME = "Default Channel";
  static constexpr int CHANNEL_IMPORTANCE = 3;
  static constexpr const char* CHANNEL_DESCRIPTION = "Generic notifications";

  static constexpr const char* DAILY_TITLE = "Daily reward";
  static constexpr const char* DAILY_TEXT = "Your daily reward is ready. Ride in and claim it!";
  static constexpr int DAILY_AFTER_HOURS = 24;
  static constexpr const char* COMEBACK_TITLE = "The highway misses you";
  static constexpr const char* COMEBACK_TEXT = "Traffic is thick and the road is endless. Beat your best score!";
  static constexpr int COMEBACK_AFTER_HOURS = 72;

  /// Logs "ScheduleNotification <title> <time>" and sends the notification on "channel_id" for that
  /// local time.
  void ScheduleNotification(const std::string& title, const std::string& text, DateTime time);
  /// Cancels pending reminders and sets both anew from now.
  void ScheduleReminders();
  void CancelReminders();

  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  bool started_ = false;
  bool away_ = false;
};

}  // namespace vq
