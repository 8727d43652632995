/*
 * Fills the console's settings from JSON and then from the environment, checking each value on the
 * way. Both readers report a problem as a text instead of throwing for it, and both put a token
 * through TokenProblem. Values are stored before they are checked, so after a non-empty answer the
 * settings may hold a refused or half-read state.
 */
#include "admin/ConsoleSettings.h"

#include <cstdlib>

#include "admin/AddressRules.h"

namespace vq::server {

namespace {

std::string TokenProblem(const std::string& token, const char* where) {
  if (token.size() < kMinConsoleTokenBytes)
    return std::string(where) + " must be at least " + std::to_string(kMinConsoleTokenBytes) + " characters";
  // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from counting as negative and being
  // refused as control characters.
  for (const char c : token)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      return std::string(where) + " must not hold spaces or control characters";
  return {};
}

}  // namespace

std::string ReadConsoleSettings(const nlohmann::json& j, ConsoleSettings& out) {
  try {
    // Members are looked up only after contains(), because operator[] on a const json has
    // undefined behaviour for a missing key.
    if (j.contains("admin_token")) {
      out.token = j["admin_token"].get<std::string>();
      if (auto p = TokenProblem(out.token, "admin_token"); !p.empty()) return p;
    }
    if (j.contains("admin_allow")) out.allow = j["admin_allow"].get<std::vector<std::string>>();
    if (j.contains("admin_chart_js")) out.chartJs = j["admin_chart_js"].get<std::string>();
    if (j.contains("admin_session_hours")) out.sessionHours = j["admin_session_hours"].get<int>();
    if (j.contains("admin_login_per_minute")) out.loginAttemptsPerMinute = j["admin_login_per_minute"].get<int>();
  } catch (const nlohmann::json::exception&) {
    return "an \"admin_\" member has the wrong type";
  }
  if (out.sessionHours < 1 || out.sessionHours > 24 * 30) return "admin_session_hours must be from 1 to 720";
  if (out.loginAttemptsPerMinute < 1 || out.loginAttemptsPerMinute > 1000)
    return "admin_login_per_minute must be from 1 to 1000";
  for (const std::string& a : out.allow)
    if (!AddressRule::Parse(a)) return "admin_allow: \"" + a + "\" is not an address or a network like 10.0.0.0/8";
  return {};
}

std::string ApplyConsoleEnvironment(ConsoleSettings& settings) {
  const char* env = std::getenv("VELQUORA_ADMIN_TOKEN");
  // An empty variable counts as unset, so it cannot switch off a console whose token came from the
  // file.
  if (!env || !*env) return {};
  settings.token = env;
  return TokenProblem(settings.token, "$VELQUORA_ADMIN_TOKEN");
}

}  // namespace vq::server
