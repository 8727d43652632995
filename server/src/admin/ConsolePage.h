// The frame every console page shares (head, navigation, the operator and log-out form), the headers
// that keep a page to its own scripts and frames, and small pieces several pages use.
#pragma once
#include <cstdint>
#include <string>

#include "admin/ConsoleAuth.h"
#include "admin/Html.h"
#include "http/Api.h"

namespace vq::server {

/// A whole page: `here` names the navigation entry to mark ("players", "boards", ...).
ApiResponse HtmlPage(int status, const std::string& title, const std::string& here, const ConsoleOperator* op,
                     const HtmlOut& content);
/// A page that only says what went wrong, with a way back.
ApiResponse MessagePage(int status, const std::string& title, const std::string& message, const ConsoleOperator* op);
/// 303 to a console address.
ApiResponse SeeOther(const std::string& location);
/// The headers of every console reply: no caching, no framing, scripts and styles from this server only.
void AddConsoleHeaders(ApiResponse& r);

/// The hidden field that carries the session's CSRF token in a form.
HtmlOut CsrfField(const ConsoleOperator& op);
/// "1,234,567".
std::string Grouped(int64_t n);
/// Milliseconds as "m:ss.mmm".
std::string MillisText(int64_t ms);
/// A board's score as players read it: a finish time "m:ss.mmm" on the boards of times, else points.
std::string ScoreText(int level, int64_t score);
/// A link to the player's page, shown as the nickname (or "(no name)") and the uid.
HtmlOut PlayerLink(int64_t uid, const std::string& uname);
/// Forms that clear or confirm flags: one flag when flagId > 0, else all of the player's.
HtmlOut ReviewButtons(const ConsoleOperator& op, int64_t uid, int64_t flagId, const std::string& back);

}  // namespace vq::server
