// Local notifications: channels the game registers, notifications sent now or for a later time, and the
// notification (if any) whose tap opened the game. Scheduled ones are kept in "notifications.json" in the
// data directory until they are shown or cancelled. On a desktop with a session bus they are shown
// through the freedesktop notification service (libnotify) while the game runs; without one (or
// headless) they are only logged and listed. A start from a notification is given on the command line
// (--opened-from-notification TITLE), standing in for the tap the phone would report.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace vq {

struct NotificationChannel {
  std::string id;
  std::string name;
  int importance = 3;
  std::string description;
};

struct LocalNotification {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  /// Local wall-clock time "yyyy-MM-dd HH:mm:ss" it is due at; empty: now.
  std::string fireTime;
};

/// The notification through which the application was opened.
struct NotificationIntent {
  int id = 0;
  std::string channel;
  LocalNotification notification;
};

namespace detail {
class NotificationShower;
class SerialWorker;
}

class LocalNotifications : public EngineService, public EngineModule {
 public:
  /// The running engine's service; null with no engine.
  static LocalNotifications* Get();
  /// The title of the notification the game was opened from, for the process (the command line); empty:
  /// not opened from one.
  static void SetOpenedFromNotification(const std::string& title);

  LocalNotifications();
  ~LocalNotifications() override;

  void RegisterChannel(const NotificationChannel& channel);
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  /// The notification the game was opened from, once per start (a scheduled one of that title, or one
  /// made from the title alone).
  std::optional<NotificationIntent> GetLastNotificationIntent();
  /// Schedules the notification on the channel (shown at once when it is due); its id.
  int SendNotification(LocalNotification notification, const std::string& channel);
  void Cancel(int id);
  void CancelAll();
  std::vector<LocalNotification> Scheduled();
  /// Shown in this run, in order (what the desktop was asked to show, or only logged).
  const std::vector<LocalNotification>& Shown() const { return shown_; }
  /// "libnotify" or "log".
  std::string backendName();

  /// The local wall-clock time now, as fire times are written.
  static std::string NowText();

  void BeginFrame() override;

 private:
  /// NowText written into `buf`, without making a string.
  static std::string_view NowInto(char (&buf)[32]);
  void Load();
  void Save() const;
  void ShowDue();
  void Show(const LocalNotification& n);

  bool loaded_ = false;
  std::vector<NotificationChannel> channels_;
  std::vector<LocalNotification> scheduled_;
  std::vector<LocalNotification> shown_;
  int nextId_ = 1;
  bool intentTaken_ = false;
  double nextCheck_ = 0;
  std::shared_ptr<detail::NotificationShower> shower_;
  /// The desktop is asked on a thread of its own: a bus call must never hold up a frame.
  std::unique_ptr<detail::SerialWorker> worker_;
};

}  // namespace vq
