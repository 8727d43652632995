// Local notifications reach the desktop's notification service over the session bus: a private bus
// with a small notification server of the test's own takes the game's notification, title, text and
// application name. Skipped, saying why, where no dbus-daemon can start.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/Application.h"
#include "platform/services/LocalNotifications.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// Plays the desktop's side of a notification: this XML describes the interface that a small server
// exports on a private bus, and the server records each Notify call it receives. The fixture
// starts the bus daemon and keeps its address; the test joins the server to it, points the session
// bus variable there, and only then lets the game's notification service send. Calls arrive on the
// server's own loop thread while the test thread steps frames, so the recorded list is shared
// under a mutex.
const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  </interface>
</node>)";

/// A notification server on a bus of its own, run by its own main loop.
class NotificationServer {
 public:
  struct Shown {
    std::string app, summary, body;
  };
  explicit NotificationServer(const std::string& address) {
    GError* err = nullptr;
    // A connection made for an explicit address does not look at the session bus variable, so the
    // server joins the private bus before the test changes the environment.
    conn_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    // On failure loop_ stays null as well, so ok() answers false and the destructor has nothing to
    // stop.
    if (!conn_) {
      if (err) g_error_free(err);
      return;
    }
    node_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {&NotificationServer::Call, nullptr, nullptr, {}};
    // The object is registered before the bus name is requested, so a client that finds the name
    // also finds something answering at the path.
    g_dbus_connection_register_object(conn_, "/org/freedesktop/Notifications", node_->interfaces[0], &vtable, this,
                                      nullptr, nullptr);
    GVariant* r = g_dbus_connection_call_sync(conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "RequestName",
                                              g_variant_new("(su)", "org.freedesktop.Notifications", 0u), nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (r) g_variant_unref(r);
    // A null context means the default one, which is also where the object was registered; running
    // this loop on thread_ is what delivers calls to Call.
    loop_ = g_main_loop_new(nullptr, FALSE);
    thread_ = std::thread([this] { g_main_loop_run(loop_); });
  }
  ~NotificationServer() {
    if (loop_) {
      g_main_loop_quit(loop_);
      // The thread is still using the loop until it returns, so it is joined before the loop is
      // released, and the connection goes last.
      thread_.join();
      g_main_loop_unref(loop_);
    }
    if (node_) g_dbus_node_info_unref(node_);
    if (conn_) g_object_unref(conn_);
  }
  bool ok() const { return conn_ && loop_; }
  // Answers a copy taken under the lock, so the caller can go through it while the loop thread
  // appends more.
  std::vector<Shown> shown() {
    std::lock_guard<std::mutex> lock(m_);
    return shown_;
  }

 private:
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
                   GDBusMethodInvocation* inv, gpointer self) {
    // GDBus takes a plain function, so the server comes back through the pointer given at
    // registration.
    auto* s = static_cast<NotificationServer*>(self);
    const std::string m = method;
    if (m == "Notify") {
      const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      guint32 replaces = 0;
      // The "&s" format borrows text owned by params, so nothing is freed here, and the strings
      // are copied into Shown before the call returns.
      g_variant_get_child(params, 0, "&s", &app);
      g_variant_get_child(params, 1, "u", &replaces);
      g_variant_get_child(params, 2, "&s", &icon);
      g_variant_get_child(params, 3, "&s", &summary);
      g_variant_get_child(params, 4, "&s", &body);
      {
        std::lock_guard<std::mutex> lock(s->m_);
        s->shown_.push_back({app, summary, body});
      }
      // The size after the append serves as the notification's id, so the first one gets 1 and no
      // id is zero.
      g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", static_cast<guint32>(s->shown_.size())));
    } else if (m == "GetServerInformation") {
      g_dbus_method_invocation_return_value(inv, g_variant_new("(ssss)", "test", "velquora", "1", "1.2"));
    } else {
      // Only GetCapabilities gets here: GDBus itself turns away methods that the introspection
      // data does not declare.
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(inv, g_variant_new("(^as)", caps));
    }
  }
  GDBusConnection* conn_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  std::mutex m_;
  std::vector<Shown> shown_;
};

class DesktopNotificationsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // With --fork the command returns while the daemon lives on, so pclose does not hang. The
    // address is printed before the process id, and the two reads below rely on that order. If
    // nothing is printed, the address stays empty and the test skips.
    FILE* p = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    char line[512] = {0};
    if (p && fgets(line, sizeof line, p)) address_ = line;
    if (p && fgets(line, sizeof line, p)) pid_ = std::atoi(line);
    if (p) pclose(p);
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldBus_ = old;
  }
  void TearDown() override {
    engine.reset();  // the notification service lets go of the bus first
    // The daemon has detached itself and would outlive the test run without this signal.
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (oldBus_.empty()) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else setenv("DBUS_SESSION_BUS_ADDRESS", oldBus_.c_str(), 1);
    EngineTest::TearDown();
  }
  std::string address_;
  int pid_ = 0;
  std::string oldBus_;
};

TEST_F(DesktopNotificationsTest, ANotificationDueNowIsShownByTheDesktopsNotificationService) {
  if (address_.empty() || pid_ <= 0) GTEST_SKIP() << "no dbus-daemon could start a session bus here";
  NotificationServer server(address_);
  ASSERT_TRUE(server.ok()) << "the test's notification server did not join the bus";
  // Set before the notification service is fetched, so that its connection goes to the private bus
  // and not to the user's real desktop.
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  Application::SetHeadless(false);
  LocalNotifications* n = LocalNotifications::Get();
  n->RegisterChannel({"channel_id", "Default Channel", 3, "Generic notifications"});
  LocalNotification due;
  due.title = "Daily reward";
  due.text = "Your daily reward is ready.";
  n->SendNotification(due, "channel_id");
  EXPECT_EQ(n->backendName(), "libnotify");
  // Waits up to 200 rounds of 10 ms, about two seconds, and stops as soon as the server has
  // recorded something.
  for (int i = 0; i < 200 && server.shown().empty(); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto shown = server.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].summary, "Daily reward");
  EXPECT_EQ(shown[0].body, "Your daily reward is ready.");
  EXPECT_EQ(shown[0].app, "Velquora");
  Application::SetHeadless(true);
}

}  // namespace
}  // namespace vq
