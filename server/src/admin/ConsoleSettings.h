// The operator console's settings, read from the same JSON file as the rest ("admin_*" members). The
// console is off until an operator token is given there or in $VELQUORA_ADMIN_TOKEN; there is no
// built-in token.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vq::server {

struct ConsoleSettings {
  std::string token;  // "admin_token"; empty: the console is off
  std::vector<std::string> allow = {"127.0.0.0/8", "::1"};  // "admin_allow": addresses or networks that may reach it
  std::string chartJs = "/usr/share/javascript/chart.js/chart.min.js";  // "admin_chart_js": Debian's libjs-chart.js
  int sessionHours = 8;                                                  // "admin_session_hours"
  int loginAttemptsPerMinute = 10;  // "admin_login_per_minute": failed logins an address may make in a minute

  bool enabled() const { return !token.empty(); }
};

/// The shortest operator token the console accepts.
inline constexpr size_t kMinConsoleTokenBytes = 16;

/// Reads the "admin_*" members that are present into `out`; answers what is wrong (empty when all is well).
/// A message never quotes the token.
std::string ReadConsoleSettings(const nlohmann::json& j, ConsoleSettings& out);

/// Takes the token from $VELQUORA_ADMIN_TOKEN when that is set and not empty (it wins over the file);
/// answers what is wrong with it, or empty.
std::string ApplyConsoleEnvironment(ConsoleSettings& settings);

}  // namespace vq::server
