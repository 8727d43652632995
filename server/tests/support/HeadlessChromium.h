// Debian's chromium in headless mode, driven over its DevTools protocol on a pipe
// (--remote-debugging-pipe: commands on the child's fd 3, replies and events on its fd 4, each message
// ending in a NUL), so no port is opened and nothing else can talk to it. It runs with a fresh profile in
// its own process group, is bounded in time on every call, and is stopped with the object.
#pragma once
#include <sys/types.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vq::server::testing {

class HeadlessChromium {
 public:
  /// The chromium executable on this machine, or empty when none is installed.
  static std::string Find();

  /// Starts the browser with one blank page of the given size; throws std::runtime_error when it cannot.
  HeadlessChromium(const std::string& exe, int width, int height);
  ~HeadlessChromium();
  HeadlessChromium(const HeadlessChromium&) = delete;
  HeadlessChromium& operator=(const HeadlessChromium&) = delete;

  /// A DevTools command on the page; answers its "result", throws on an error reply or after timeoutMs.
  nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                      int timeoutMs = 20000);
  /// Opens the address and waits until the page has loaded.
  void navigate(const std::string& url);
  /// Runs the script and waits for the page load it causes (a form submission, a click on a link).
  void runAndWaitForLoad(const std::string& script);
  /// The value of a script expression (promises awaited), as JSON.
  nlohmann::json evaluate(const std::string& expression);
  /// A PNG of the whole page, not just the window.
  std::vector<unsigned char> screenshot();
  /// Events the page sent with this method name so far (for example "Page.javascriptDialogOpening").
  int eventsSeen(const std::string& method) const;
  std::string log() const;

 private:
  nlohmann::json send(const std::string& method, const nlohmann::json& params, const std::string& session,
                      int timeoutMs);
  nlohmann::json waitForEvent(const std::string& method, int timeoutMs);
  bool readMessage(nlohmann::json& out, int timeoutMs);
  void remember(const nlohmann::json& event);
  void shutdown();

  TempDir dir_{"vq-chromium"};
  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string buffer_;
  int nextId_ = 1;
  std::string session_;
  std::deque<nlohmann::json> events_;
  std::vector<std::string> seen_;
};

/// Bytes decoded from base64 text.
std::vector<unsigned char> DecodeBase64(const std::string& text);

}  // namespace vq::server::testing
