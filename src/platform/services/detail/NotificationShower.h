// Puts a notification on the desktop: through the freedesktop notification service over the session
// bus (libnotify) when there is one, else nowhere but the log.
#pragma once
#include <memory>
#include <string>

namespace vq::detail {

class NotificationShower {
 public:
  /// Connects when a session bus is there and the game is not headless.
  explicit NotificationShower(bool headless);
  ~NotificationShower();
  NotificationShower(const NotificationShower&) = delete;
  NotificationShower& operator=(const NotificationShower&) = delete;

  /// True when the desktop took it.
  bool Show(const std::string& title, const std::string& text);
  bool onDesktop() const { return connected_; }

 private:
  struct Api;
  std::unique_ptr<Api> api_;
  bool connected_ = false;
};

}  // namespace vq::detail
