/*
 * Loads libnotify at run time and shows desktop notifications through it. The constructor decides
 * once whether that works and records it in connected_; when it does not, Show returns false
 * without touching the library.
 */
#include "platform/services/detail/NotificationShower.h"

#include <dlfcn.h>
#include <libnotify/notify.h>

#include <cstdlib>

#include "platform/services/Log.h"

namespace vq::detail {

// libnotify (and the GLib under it) is opened only when a desktop session can show notifications: a
// headless or bus-less run never maps it, which keeps about a MiB of libraries out of memory.
struct NotificationShower::Api {
  // The members below take their types from the headers through decltype, which needs no symbol at
  // link time.
  void* handle = nullptr;
  decltype(&notify_is_initted) isInitted = nullptr;
  decltype(&notify_init) init = nullptr;
  decltype(&notify_uninit) uninit = nullptr;
  decltype(&notify_notification_new) make = nullptr;
  decltype(&notify_notification_set_app_name) setAppName = nullptr;
  decltype(&notify_notification_show) show = nullptr;
  decltype(&g_error_free) freeError = nullptr;
  decltype(&g_object_unref) unref = nullptr;

  template <class F>
  bool Find(F& f, const char* name) {
    // A missing symbol gives null, and Open then fails as a whole, so no pointer is called unset.
    f = reinterpret_cast<F>(dlsym(handle, name));
    return f != nullptr;
  }
  bool Open() {
    // Never closed: GLib's threads and type registrations outlive an unload.
    handle = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    // The two GLib functions are found through the same handle, because dlsym also searches the
    // libraries that libnotify depends on.
    return Find(isInitted, "notify_is_initted") && Find(init, "notify_init") && Find(uninit, "notify_uninit") &&
           Find(make, "notify_notification_new") && Find(setAppName, "notify_notification_set_app_name") &&
           Find(show, "notify_notification_show") && Find(freeError, "g_error_free") && Find(unref, "g_object_unref");
  }
};

NotificationShower::NotificationShower(bool headless) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An empty address counts as no bus.
  if (headless || !bus || !*bus) {
    Log::info("LocalNotifications: no session bus, notifications are only logged");
    return;
  }
  api_ = std::make_unique<Api>();
  if (!api_->Open()) {
    Log::warn("LocalNotifications: libnotify could not be loaded; only logging");
    api_.reset();
    return;
  }
  // libnotify may already be initialised in this process; init is then skipped.
  connected_ = api_->isInitted() || api_->init("Velquora");
  if (!connected_) Log::warn("LocalNotifications: the desktop notification service did not answer; only logging");
}

NotificationShower::~NotificationShower() {
  // connected_ is true only with api_ set, so the test also guards the pointer.
  if (connected_ && api_->isInitted()) api_->uninit();
}

bool NotificationShower::Show(const std::string& title, const std::string& text) {
  if (!connected_) return false;
  NotifyNotification* n = api_->make(title.c_str(), text.c_str(), nullptr);
  api_->setAppName(n, "Velquora");
  GError* error = nullptr;
  const bool ok = api_->show(n, &error);
  if (!ok) {
    // A refusal may come without an error object, hence the null checks.
    Log::warn("LocalNotifications: the desktop refused a notification: {}", error ? error->message : "unknown");
    if (error) api_->freeError(error);
  }
  // Gives up the reference that make returned, whether or not the show succeeded.
  api_->unref(n);
  return ok;
}

}  // namespace vq::detail
