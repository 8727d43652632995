/*
 * Starts Chromium as a child process and drives one page over the DevTools protocol, as JSON
 * messages that each end in a zero byte. send numbers a command and reads until the reply with
 * that number comes; events met on the way go to remember, and waitForEvent looks for them there.
 * call adds the session that the constructor attached, and the page methods are built on it. The
 * pipe is read only while one of these calls waits, and the shared buffer, counter and event lists
 * have no lock, so one thread should use an object.
 */
#include "support/HeadlessChromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/Processes.h"

namespace vq::server::testing {

using nlohmann::json;
using Steady = std::chrono::steady_clock;

std::string HeadlessChromium::Find() {
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (access(p, X_OK) == 0) return p;
  // An empty path tells the caller that neither place holds a browser it may execute.
  return {};
}

HeadlessChromium::HeadlessChromium(const std::string& exe, int width, int height) {
  int in[2], out[2];
  // The pipes are named from the browser's side: it reads from in and writes to out. Close-on-exec
  // keeps the original ends out of the browser, and the copies made by dup2 do not inherit it.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipes for chromium");
  std::vector<std::string> argv = {exe,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-extensions",
                                   "--disable-dev-shm-usage",
                                   "--hide-scrollbars",
                                   "--mute-audio",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + dir_.file("profile"),
                                   "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
  // The sandbox needs user namespaces that root in a container does not get; as anybody else it stays on.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.push_back("about:blank");
  // args points into the strings of argv, so argv must not change after this. execve needs the
  // null at the end.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const std::string logFile = dir_.file("chromium.log");

  // The environment, arguments and log path are ready before the fork, because the child of a
  // threaded process may make only async-signal-safe calls until execve.
  ChildEnvironment env;
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Moved out of the way first, so that placing them on 3 and 4 cannot overwrite one with the other.
    const int reads = fcntl(in[0], F_DUPFD, 10);
    // The move also covers an end that already has its final number: dup2(3, 3) does nothing and
    // would leave close-on-exec set, so execve would close it.
    const int writes = fcntl(out[1], F_DUPFD, 10);
    // With --remote-debugging-pipe Chromium reads commands from descriptor 3 and writes replies
    // and events to 4.
    dup2(reads, 3);
    dup2(writes, 4);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    // A signal mask survives execve, so signals blocked in the test would stay blocked in the
    // browser.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(args[0], args.data(), env.get());
    // Reached only if execve failed. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  // The parent drops the browser's ends. If it kept out[1] open, read would not report end of file
  // once the browser is gone.
  close(in[0]);
  close(out[1]);
  toBrowser_ = in[1];
  fromBrowser_ = out[0];
  if (pid_ < 0) throw std::runtime_error("cannot start chromium");
  // Parent and child both set the group, so it exists whichever runs first and kill(-pid_) can
  // reach it.
  setpgid(pid_, pid_);

  try {
    // This first command also waits while the browser starts, hence the longest limit.
    const json target = send("Target.createTarget", {{"url", "about:blank"}}, "", 30000);
    const json attached =
        send("Target.attachToTarget", {{"targetId", target.at("targetId")}, {"flatten", true}}, "", 20000);
    session_ = attached.at("sessionId").get<std::string>();
    // Chromium sends the load and dialog events of a page only after its Page domain is enabled.
    call("Page.enable");
    call("Runtime.enable");
  } catch (...) {
    // A constructor that throws gets no destructor call, so the process and pipes are released
    // here.
    shutdown();
    throw;
  }
}

HeadlessChromium::~HeadlessChromium() { shutdown(); }

// Asks the browser to close, gives it five seconds, then kills its group. The pipes are closed
// last because the request needs them, and the reset to -1 makes a second call do nothing.
void HeadlessChromium::shutdown() {
  if (pid_ > 0) {
    try {
      send("Browser.close", json::object(), "", 3000);
    } catch (const std::exception&) {
      // It is stopped by its process group below.
    }
    if (WaitFor(pid_, 5000) == -2) {
      kill(-pid_, SIGKILL);
      WaitFor(pid_, 5000);
    }
    // Helpers it started (renderer, zygote) share its group and go with it.
    kill(-pid_, SIGKILL);
    pid_ = -1;
  }
  if (toBrowser_ >= 0) close(toBrowser_);
  if (fromBrowser_ >= 0) close(fromBrowser_);
  toBrowser_ = fromBrowser_ = -1;
}

std::string HeadlessChromium::log() const { return ReadFile(dir_.file("chromium.log")); }

// Takes one message from the buffer and reads more only when none is complete. From {"id":1}, a
// zero byte and {"me it returns the first 8 bytes, erases 9 and keeps the rest for the next call.
bool HeadlessChromium::readMessage(json& out, int timeoutMs) {
  const auto until = Steady::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    const size_t end = buffer_.find('\0');
    if (end != std::string::npos) {
      // Text that is not JSON becomes a discarded value; contains is false for it, so the callers
      // pass over it.
      out = json::parse(buffer_.substr(0, end), nullptr, false);
      buffer_.erase(0, end + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now()).count();
    if (left <= 0) return false;
    pollfd p{fromBrowser_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000))) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(fromBrowser_, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("chromium closed its DevTools pipe:\n" + log());
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

void HeadlessChromium::remember(const json& event) {
  // seen_ keeps every name for eventsSeen, while events_ holds whole events only until
  // waitForEvent or a new navigation drops them.
  seen_.push_back(event.value("method", ""));
  events_.push_back(event);
  // A page may be left waiting in a dialog; answering it lets the test go on and see that it came.
  if (event.value("method", "") == "Page.javascriptDialogOpening") {
    const json params = {{"accept", true}};
    // Written directly because this runs inside a read loop: a nested send could read and discard
    // the reply the outer one waits for. The answer's own reply matches no waiting number and is
    // dropped.
    const json msg = {{"id", nextId_++}, {"method", "Page.handleJavaScriptDialog"}, {"params", params},
                      {"sessionId", session_}};
    const std::string text = msg.dump() + '\0';
    if (write(toBrowser_, text.data(), text.size()) < 0) return;
  }
}

json HeadlessChromium::send(const std::string& method, const json& params, const std::string& session, int timeoutMs) {
  const int id = nextId_++;
  json msg = {{"id", id}, {"method", method}, {"params", params}};
  if (!session.empty()) msg["sessionId"] = session;
  const std::string text = msg.dump() + '\0';
  size_t sent = 0;
  // A pipe may take only part of a long message, so writing goes on from the first unsent byte.
  while (sent < text.size()) {
    const ssize_t n = write(toBrowser_, text.data() + sent, text.size() - sent);
    if (n <= 0) throw std::runtime_error("cannot write to chromium");
    sent += static_cast<size_t>(n);
  }
  const auto until = Steady::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now()).count();
    json reply;
    if (left <= 0 || !readMessage(reply, static_cast<int>(left)))
      throw std::runtime_error("chromium did not answer " + method + " in time");
    // A late reply to a command that timed out has another number and no method, so it is skipped.
    if (reply.contains("id") && reply["id"] == id) {
      if (reply.contains("error")) throw std::runtime_error(method + " failed: " + reply["error"].dump());
      return reply.value("result", json::object());
    }
    if (reply.contains("method")) remember(reply);
  }
}

json HeadlessChromium::call(const std::string& method, const json& params, int timeoutMs) {
  return send(method, params, session_, timeoutMs);
}

json HeadlessChromium::waitForEvent(const std::string& method, int timeoutMs) {
  const auto until = Steady::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    for (auto it = events_.begin(); it != events_.end(); ++it) {
      if (it->value("method", "") == method) {
        json e = *it;
        // Drops the match and everything before it, so a later wait cannot find older events.
        // Waiting for B in A, B, C leaves C.
        events_.erase(events_.begin(), it + 1);
        return e;
      }
    }
    // These were all searched without a match; clearing them means that waiting for one event
    // gives up the others that came earlier.
    events_.clear();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now()).count();
    json msg;
    if (left <= 0 || !readMessage(msg, static_cast<int>(left)))
      throw std::runtime_error("chromium sent no " + method + " in time");
    if (msg.contains("method")) remember(msg);
  }
}

void HeadlessChromium::navigate(const std::string& url) {
  // Cleared before the command, not after: the load event can arrive while call still waits for
  // its reply. An event left from an earlier page would end the wait too soon.
  events_.clear();
  const json r = call("Page.navigate", {{"url", url}});
  if (r.contains("errorText")) throw std::runtime_error("cannot open " + url + ": " + r["errorText"].dump());
  waitForEvent("Page.loadEventFired", 20000);
}

// The script has to cause a page load, or the wait ends in an exception after 20 seconds.
void HeadlessChromium::runAndWaitForLoad(const std::string& script) {
  events_.clear();
  evaluate(script);
  waitForEvent("Page.loadEventFired", 20000);
}

json HeadlessChromium::evaluate(const std::string& expression) {
  const json r = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  // An exception in the page arrives inside a successful reply, so send does not notice it. A
  // result without a value, such as undefined, is returned as null.
  if (r.contains("exceptionDetails")) throw std::runtime_error("the script failed: " + r["exceptionDetails"].dump());
  return r.value("result", json::object()).value("value", json());
}

std::vector<unsigned char> HeadlessChromium::screenshot() {
  const json metrics = call("Page.getLayoutMetrics");
  // Prefers the size in CSS pixels and falls back to contentSize. The clip starts at the top and
  // is cut at 6000, so a page 9000 high loses its lower 3000.
  const json size = metrics.value("cssContentSize", metrics.value("contentSize", json::object()));
  const json clip = {{"x", 0}, {"y", 0}, {"width", size.value("width", 1280.0)},
                     {"height", std::min(size.value("height", 800.0), 6000.0)}, {"scale", 1}};
  const json r = call("Page.captureScreenshot", {{"format", "png"}, {"captureBeyondViewport", true}, {"clip", clip}});
  return DecodeBase64(r.at("data").get<std::string>());
}

// Counts over the object's whole life; navigating does not reset it.
int HeadlessChromium::eventsSeen(const std::string& method) const {
  return static_cast<int>(std::count(seen_.begin(), seen_.end(), method));
}

// Collects 6 bits per character and emits a byte once 8 are there. For "TWE=", 19 and 22 give 1238
// with 12 bits, and 1238 >> 4 is 77, 'M'; the 4 bits left and the next character give 'a'. Padding
// and line breaks are skipped, and bits left at the end are dropped.
std::vector<unsigned char> DecodeBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<unsigned char> out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const int v = value(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<unsigned char>((bits >> count) & 0xff));
    }
  }
  return out;
}

}  // namespace vq::server::testing
