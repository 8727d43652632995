// The login form, the overview, the player search and the audit trail.
#include "admin/ConsolePage.h"
#include "admin/ConsoleViews.h"
#include "endpoints/ProfileEndpoints.h"

namespace vq::server {

namespace {

// Writes the table that the overview and the audit trail page share. The row texts are plain
// strings, so HtmlOut escapes them; only the _html literals go in as markup. The caller decides
// the order and number of rows.
void ActionRows(HtmlOut& h, const std::vector<ActionRecord>& actions) {
  h << "<table><tr><th>When (UTC)</th><th>Who</th><th>From</th><th>What</th><th>Player</th><th>Flag</th><th>Detail</th></tr>"_html;
  for (const ActionRecord& a : actions) {
    h << "<tr><td>"_html << a.at << "</td><td>"_html << a.operatorName << "</td><td class=\"mono\">"_html << a.address
      << "</td><td>"_html << a.action << "</td><td>"_html;
    // An action that concerns no player, such as a login, has uid 0 and gets an empty cell instead
    // of a link.
    if (a.uid > 0) h << "<a href=\""_html << LinkTo("/admin/player", {{"uid", std::to_string(a.uid)}}) << "\">#"_html << a.uid << "</a>"_html;
    h << "</td><td class=\"num\">"_html;
    // Flag id 0 means the action was not about a single flag, as with the "back_on_boards" entry
    // of a review.
    if (a.flagId > 0) h << a.flagId;
    h << "</td><td>"_html << a.detail << "</td></tr>"_html;
  }
  // The colspan must equal the number of headings above, so it changes with them.
  if (actions.empty()) h << "<tr><td colspan=\"7\" class=\"muted\">Nothing recorded yet.</td></tr>"_html;
  h << "</table>"_html;
}

// Writes one figure with its label, the number grouped as in 1,234,567. Without a link the number
// stands as plain text; the opening and closing anchor depend on the same test and must stay
// paired.
void Card(HtmlOut& h, int64_t n, const char* label, const std::string& link = {}) {
  h << "<div class=\"card\"><div class=\"n\">"_html;
  if (!link.empty()) h << "<a href=\""_html << link << "\">"_html;
  h << Grouped(n);
  if (!link.empty()) h << "</a>"_html;
  h << "</div><div class=\"l\">"_html << label << "</div></div>"_html;
}

// Uses GET, so a search is part of the page's address and can be reloaded or bookmarked. The query
// is put back into the field, escaped because it sits inside a quoted attribute.
void SearchForm(HtmlOut& h, const std::string& query) {
  h << "<form method=\"get\" action=\"/admin/players\"><input type=\"search\" name=\"q\" value=\""_html << query
    << "\" placeholder=\"uid or part of a nickname\" autofocus> <button class=\"primary\">Find players</button></form>"_html;
}

}  // namespace

// Builds the form for a visitor who has no session yet, which is why the page gets a null
// operator. The same call serves the first visit and a failed attempt: the caller picks the
// status, and an empty problem leaves the message box out.
ApiResponse LoginView(int status, const std::string& nonce, const std::string& problem, const std::string& cookie,
                      const std::string& next) {
  HtmlOut c;
  c << "<section class=\"panel login\"><h1>Velquora console</h1><p class=\"muted\">For the people who run the game. "
       "Give your name (what you do is recorded under it) and the operator token.</p>"_html;
  if (!problem.empty()) c << "<div class=\"problem\">"_html << problem << "</div>"_html;
  // The nonce travels in the form's csrf field and the next address beside it, so both come back
  // with the post. Typed values are not filled in again after a failure.
  c << "<form method=\"post\" action=\"/admin/login\"><input type=\"hidden\" name=\"csrf\" value=\""_html << nonce
    << "\"><input type=\"hidden\" name=\"next\" value=\""_html << next << "\"><label for=\"name\">Your name</label><input type=\"text\" id=\"name\" name=\"name\" maxlength=\"64\" required "
       "autocomplete=\"username\"><label for=\"token\">Operator token</label><input type=\"password\" id=\"token\" "
       "name=\"token\" required autocomplete=\"current-password\"><p><button class=\"primary\">Log in</button></p></form>"
       "</section>"_html;
  ApiResponse r = HtmlPage(status, "Log in", "", nullptr, c);
  // The cookie goes out with the very reply that holds the form, so each rendering sets it anew.
  r.headers.emplace_back("Set-Cookie", cookie);
  return r;
}

// Lays out the totals, a player search, the review queue and the latest actions from data the
// caller has already read; nothing is queried here. The operator is needed for the review forms as
// well as for the page frame.
ApiResponse OverviewView(const OverviewData& d, const ConsoleOperator& op) {
  HtmlOut c;
  c << "<h1>Overview</h1><div class=\"cards\">"_html;
  Card(c, d.totals.players, "players");
  Card(c, d.totals.flaggedPlayers, "players off the boards");
  Card(c, d.totals.openFlags, "flags to review");
  Card(c, d.totals.ledgerRows, "ledger rows");
  Card(c, d.totals.races, "races");
  Card(c, d.totals.events, "analytics events");
  c << "</div><section class=\"panel\"><h2>Find a player</h2>"_html;
  SearchForm(c, "");
  c << "</section><section class=\"panel\"><h2>Waiting for review</h2><table><tr><th>Player</th><th class=\"num\">Open flags"
       "</th><th>Reasons</th><th>First flagged (UTC)</th><th></th></tr>"_html;
  for (const ReviewQueueEntry& e : d.queue) {
    c << "<tr><td>"_html << PlayerLink(e.uid, e.uname) << "</td><td class=\"num\">"_html << e.openFlags << "</td><td>"_html;
    for (const std::string& r : e.reasons) c << "<span class=\"badge bad\">"_html << r << "</span> "_html;
    // Flag id 0 makes the buttons act on all of the player's flags, and "/admin" is given as the
    // way back, so the operator can go on with the queue.
    c << "</td><td>"_html << e.firstFlagged << "</td><td>"_html << ReviewButtons(op, e.uid, 0, "/admin") << "</td></tr>"_html;
  }
  if (d.queue.empty()) c << "<tr><td colspan=\"5\" class=\"muted\">No flag is waiting.</td></tr>"_html;
  c << "</table></section><section class=\"panel\"><h2>Latest actions</h2>"_html;
  ActionRows(c, d.recent);
  c << "<p><a href=\"/admin/actions\">All actions</a></p></section>"_html;
  return HtmlPage(200, "Overview", "", &op, c);
}

// Shows search results, or the newest players when the query is empty. The heading is built as a
// std::string in both cases, so a query containing markup is shown as text.
ApiResponse PlayersView(const PlayersData& d, const ConsoleOperator& op) {
  HtmlOut c;
  c << "<h1>Players</h1><section class=\"panel\">"_html;
  SearchForm(c, d.query);
  c << "</section><section class=\"panel\"><h2>"_html
    << (d.query.empty() ? std::string("Newest players") : "Players matching \u201c" + d.query + "\u201d")
    << "</h2><table><tr><th>Player</th><th class=\"num\">Level</th><th class=\"num\">Exp</th><th class=\"num\">Coins</th>"
       "<th class=\"num\">Gems</th><th>Created (UTC)</th><th>Last snapshot</th><th></th></tr>"_html;
  for (const PlayerRecord& p : d.players) {
    // Both arms of the choice must be Markup; a plain string here would be escaped and the tag
    // would show up as text.
    c << (p.flagged ? "<tr class=\"flagged\">"_html : "<tr>"_html) << "<td>"_html << PlayerLink(p.uid, p.uname)
      << "</td><td class=\"num\">"_html << LevelOfExp(p.exp) << "</td><td class=\"num\">"_html << Grouped(p.exp)
      << "</td><td class=\"num\">"_html << Grouped(p.coin) << "</td><td class=\"num\">"_html << Grouped(p.gem)
      << "</td><td>"_html << p.created << "</td><td>"_html << p.snapshotTime << "</td><td>"_html
      << (p.flagged ? "<span class=\"badge bad\">flagged</span>"_html : ""_html) << "</td></tr>"_html;
  }
  if (d.players.empty()) c << "<tr><td colspan=\"8\" class=\"muted\">No player matches.</td></tr>"_html;
  c << "</table></section>"_html;
  return HtmlPage(200, "Players", "players", &op, c);
}

// Shows one page of the audit trail and, when there is more, a link to the next older one.
ApiResponse ActionsView(const ActionsData& d, const ConsoleOperator& op) {
  HtmlOut c;
  c << "<h1>Actions</h1><section class=\"panel\"><p class=\"muted\">Every log-in and every decision on a flag, with who "
       "made it, from where and when.</p>"_html;
  ActionRows(c, d.actions);
  // Zero means there is nothing older. With 120 the link becomes /admin/actions?before=120.
  if (d.older > 0)
    c << "<p class=\"pager\"><a href=\""_html << LinkTo("/admin/actions", {{"before", std::to_string(d.older)}})
      << "\">Older</a></p>"_html;
  c << "</section>"_html;
  return HtmlPage(200, "Actions", "actions", &op, c);
}

}  // namespace vq::server
