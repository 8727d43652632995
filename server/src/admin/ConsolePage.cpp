/*
 * Builds the console's HTML answers: the frame with its navigation, plain message pages,
 * redirects, and the small fragments and number formats that page bodies use. Bodies are put
 * together in an HtmlOut and handed to HtmlPage, which wraps them and turns them into a response.
 * Fixed markup is written with the _html suffix, while names, titles and other data are streamed
 * without it, and new code has to keep the two apart. Pages and redirects alike get their headers
 * from AddConsoleHeaders.
 */
#include "admin/ConsolePage.h"

#include <cstdio>
#include <tuple>

namespace vq::server {

void AddConsoleHeaders(ApiResponse& r) {
  // The pages hold player data and form tokens, so neither the browser nor a proxy may store them.
  r.headers.emplace_back("Cache-Control", "no-store");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.headers.emplace_back("X-Frame-Options", "DENY");
  // Not "no-referrer": with it the browser sends "Origin: null" on its own form posts, which the checks refuse.
  r.headers.emplace_back("Referrer-Policy", "same-origin");
  // Only scripts and styles from this site's own files run; inline script or style in a page body
  // would be blocked by the browser.
  r.headers.emplace_back("Content-Security-Policy",
                         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                         "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
}

ApiResponse HtmlPage(int status, const std::string& title, const std::string& here, const ConsoleOperator* op,
                     const HtmlOut& content) {
  HtmlOut h;
  h << "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>"_html
    << title << " · Velquora console</title><link rel=\"stylesheet\" href=\"/admin/static/console.css\"></head><body>"_html;
  // Without an operator the page has no navigation and no logout form, only its content.
  if (op) {
    h << "<header class=\"top\"><a class=\"brand\" href=\"/admin\">Velquora console</a><nav>"_html;
    // The first text is both the last part of the link and the key compared with "here". An empty
    // "here", as MessagePage passes it, highlights no entry.
    const std::pair<const char*, const char*> entries[] = {{"players", "Players"},   {"boards", "Leaderboards"},
                                                           {"activity", "Activity"}, {"health", "Health"},
                                                           {"actions", "Actions"}};
    for (const auto& [key, label] : entries)
      h << "<a href=\"/admin/"_html << key << "\""_html << (here == key ? " class=\"here\""_html : ""_html) << ">"_html
        << label << "</a>"_html;
    h << "</nav>"_html;
    // Only a session has a name to show, a form token to send and something to log out of.
    if (op->bySession)
      h << "<form method=\"post\" action=\"/admin/logout\">"_html << CsrfField(*op) << "<span>"_html << op->name
        << "</span><button class=\"small\">Log out</button></form>"_html;
    else
      h << "<span class=\"muted\">operator token</span>"_html;
    h << "</header>"_html;
  }
  h << "<main>"_html << content << "</main></body></html>\n"_html;
  ApiResponse r;
  r.status = status;
  r.text = h.take();
  r.contentType = "text/html; charset=utf-8";
  AddConsoleHeaders(r);
  return r;
}

ApiResponse MessagePage(int status, const std::string& title, const std::string& message, const ConsoleOperator* op) {
  HtmlOut c;
  c << "<section class=\"panel\"><h1>"_html << title << "</h1><p>"_html << message
    << "</p><p><a href=\"/admin\">Back to the console</a></p></section>"_html;
  return HtmlPage(status, title, "", op, c);
}

ApiResponse SeeOther(const std::string& location) {
  ApiResponse r;
  // A 303 makes the browser fetch the new address with GET, so reloading the page reached does not
  // send the form again.
  r.status = 303;
  r.text = " ";
  r.contentType = "text/plain; charset=utf-8";
  r.headers.emplace_back("Location", location);
  AddConsoleHeaders(r);
  return r;
}

HtmlOut CsrfField(const ConsoleOperator& op) {
  HtmlOut h;
  h << "<input type=\"hidden\" name=\"csrf\" value=\""_html << op.csrf << "\">"_html;
  return h;
}

std::string Grouped(int64_t n) {
  const bool negative = n < 0;
  std::string digits = std::to_string(n);
  // The sign is taken off before grouping, as it would count as a digit: -123 would become
  // "-,123".
  if (negative) digits.erase(0, 1);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one with six
    // left and one with three left, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// 83456 becomes "1:23.456". Minutes are not carried into hours, so a full hour reads "60:00.000".
// The sign is removed first because remainders of a negative number would be negative too.
std::string MillisText(int64_t ms) {
  const bool negative = ms < 0;
  if (negative) ms = -ms;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%lld:%02lld.%03lld", negative ? "-" : "", static_cast<long long>(ms / 60000),
                static_cast<long long>((ms / 1000) % 60), static_cast<long long>(ms % 1000));
  return buf;
}

std::string ScoreText(int level, int64_t score) {
  // Distance and Marathon are scored in milliseconds; the other modes show a plain number.
  return level == 9903 || level == 9905 ? MillisText(score) : Grouped(score);
}

HtmlOut PlayerLink(int64_t uid, const std::string& uname) {
  HtmlOut h;
  h << "<a href=\""_html << LinkTo("/admin/player", {{"uid", std::to_string(uid)}}) << "\">"_html;
  if (uname.empty())
    h << "<span class=\"muted\">(no name)</span>"_html;
  else
    h << uname;
  h << "</a> <span class=\"muted\">#"_html << uid << "</span>"_html;
  return h;
}

// A positive flagId makes the buttons act on that one flag. Otherwise the flag field is left out
// and the labels speak of the player's flags as a whole.
HtmlOut ReviewButtons(const ConsoleOperator& op, int64_t uid, int64_t flagId, const std::string& back) {
  HtmlOut h;
  // Both tuples must have the same element types for this braced list to compile, so a label built
  // as a std::string in just one of them would break it.
  for (const auto& [verdict, label, cls] :
       {std::tuple{"clear", flagId > 0 ? "Clear" : "Clear flags", "small"},
        std::tuple{"confirm", flagId > 0 ? "Confirm" : "Confirm flags", "small danger"}}) {
    // Each button is a form of its own and is posted alone, so each needs its own copy of the
    // token and the uid.
    h << "<form class=\"inline\" method=\"post\" action=\"/admin/flags\">"_html << CsrfField(op)
      << "<input type=\"hidden\" name=\"uid\" value=\""_html << uid << "\">"_html;
    if (flagId > 0) h << "<input type=\"hidden\" name=\"flag\" value=\""_html << flagId << "\">"_html;
    h << "<input type=\"hidden\" name=\"verdict\" value=\""_html << verdict
      << "\"><input type=\"hidden\" name=\"back\" value=\""_html << back << "\"><button class=\""_html << cls << "\">"_html
      << label << "</button></form> "_html;
  }
  return h;
}

}  // namespace vq::server
