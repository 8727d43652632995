#include "platform/services/detail/NotificationShower.h"

#include <libnotify/notify.h>

#include <cstdlib>

#include "platform/services/Log.h"

namespace vq::detail {

NotificationShower::NotificationShower(bool headless) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (headless || !bus || !*bus) {
    Log::info("LocalNotifications: no session bus, notifications are only logged");
    return;
  }
  connected_ = notify_is_initted() || notify_init("Velquora");
  if (!connected_) Log::warn("LocalNotifications: the desktop notification service did not answer; only logging");
}

NotificationShower::~NotificationShower() {
  if (connected_ && notify_is_initted()) notify_uninit();
}

bool NotificationShower::Show(const std::string& title, const std::string& text) {
  if (!connected_) return false;
  NotifyNotification* n = notify_notification_new(title.c_str(), text.c_str(), nullptr);
  notify_notification_set_app_name(n, "Velquora");
  GError* error = nullptr;
  const bool ok = notify_notification_show(n, &error);
  if (!ok) {
    Log::warn("LocalNotifications: the desktop refused a notification: {}", error ? error->message : "unknown");
    if (error) g_error_free(error);
  }
  g_object_unref(G_OBJECT(n));
  return ok;
}

}  // namespace vq::detail
