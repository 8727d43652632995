/*
 * Answers questions about the application and device from one process-wide AppState, and passes a
 * few requests on to the system. The data directory is settled on first use and also holds the
 * device id, so changing it drops the cached id. Links are opened by spawning xdg-open, whose
 * process ids are kept until a later OpenURL collects them.
 */
#include "platform/services/Application.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

#ifndef VELQUORA_VERSION
#define VELQUORA_VERSION "1.0.0"
#endif

// Handed to posix_spawnp so that the browser gets this process's environment.
extern char** environ;

namespace vq {
namespace {
struct AppState {
  std::string dataPath;
  std::string deviceId;
  int width = 1280, height = 720;
  bool headless = false;
  bool neverSleep = false;
};
// Built on the first call, so it also works during the start-up of other static objects.
AppState& state() {
  static AppState s;
  return s;
}
// Browser launchers are not waited for when they start; each call collects the ones that have ended,
// so opening links never leaves zombie processes behind.
std::vector<pid_t>& launchers() {
  static std::vector<pid_t> pids;
  return pids;
}
void reapLaunchers() {
  // waitpid gives 0 while the child runs, its id once collected and -1 on an error; the last two
  // both leave the list.
  std::erase_if(launchers(), [](pid_t p) { return ::waitpid(p, nullptr, WNOHANG) != 0; });
}
// A missing or unreadable file gives an empty string, which the callers treat as no value.
std::string readFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}
}  // namespace

// A variable that is set but empty counts as unset. The last fallback is relative to the working
// directory.
std::string Application::DefaultDataPath() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/velquora";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/velquora";
  return "velquora-data";
}

void Application::SetPersistentDataPath(const std::string& dir) {
  state().dataPath = dir;
  state().deviceId.clear();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::error("Application: cannot create data directory {}: {}", dir, ec.message());
}

std::string Application::persistentDataPath() {
  // The first read already creates the default directory, so another path has to be set before it.
  if (state().dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
  return state().dataPath;
}

std::string Application::version() { return VELQUORA_VERSION; }
std::string Application::identifier() { return "com.velquora.motoracer"; }

std::string Application::deviceUniqueIdentifier() {
  AppState& s = state();
  if (!s.deviceId.empty()) return s.deviceId;
  std::string file = persistentDataPath() + "/device_id";
  std::string id = readFirstLine(file);
  // A missing, shortened or altered file fails this test and gets a new id.
  bool valid = id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
  if (!valid) {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    id.clear();
    // Each digit takes four random bits, 128 in all.
    for (int i = 0; i < 32; ++i) id += hex[rd() & 15];
    // When the write fails the new id still serves this run, but the next start will not find it.
    if (!WriteFileAtomically(file, id + "\n")) Log::error("Application: cannot keep the device id in {}", file);
  }
  s.deviceId = id;
  return id;
}

std::string Application::deviceModel() {
  std::string vendor = readFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = readFirstLine("/sys/devices/virtual/dmi/id/product_name");
  // A vendor without a product name is not used; the system name and machine type answer instead.
  if (!product.empty()) return vendor.empty() ? product : vendor + " " + product;
  utsname u{};
  if (uname(&u) == 0) return std::string("Linux ") + u.machine;
  return "Linux PC";
}

int Application::screenWidth() { return state().width; }
int Application::screenHeight() { return state().height; }
void Application::SetScreenSize(int w, int h) {
  state().width = w;
  state().height = h;
}

bool Application::OpenURL(const std::string& url) {
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ||
             (isAndroid() && url.rfind("market://", 0) == 0);
  if (!web || url.find_first_of(" \t\r\n") != std::string::npos) {
    Log::warn("Application.OpenURL: refused {}", url);
    return false;
  }
  Log::info("Application.OpenURL {}", url);
  // Headless runs report success without starting anything.
  if (state().headless) return true;
  pid_t pid;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  reapLaunchers();
  // Success means only that the launcher started, not that a page opened.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::warn("Application.OpenURL: no browser to open {}", url);
    return false;
  }
  launchers().push_back(pid);
  return true;
}

bool Application::isAndroid() {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

void Application::SetSleepTimeoutNever() { state().neverSleep = true; }

bool Application::sleepTimeoutNever() { return state().neverSleep; }

void Application::Quit() {
  if (Engine* e = Engine::current()) e->RequestQuit();
}

bool Application::isHeadless() { return state().headless; }
void Application::SetHeadless(bool h) { state().headless = h; }

}  // namespace vq
