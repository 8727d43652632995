// A leaderboard with the flagged players marked where they would stand, and their review buttons.
#include "admin/ConsolePage.h"
#include "admin/ConsoleViews.h"
#include "endpoints/ProfileEndpoints.h"

namespace vq::server {

ApiResponse BoardView(const ConsoleBoard& b, const std::vector<int>& periods, const ConsoleOperator& op) {
  // Names the board and period on screen, so that the review buttons get a link to this same view.
  const std::string back = LinkTo("/admin/boards", {{"l", std::to_string(b.level)}, {"day", std::to_string(b.days)}});
  HtmlOut c;
  c << "<h1>Leaderboards</h1><div class=\"tabs\">"_html;
  for (const int mode : kBoardModes)
    c << "<a href=\""_html << LinkTo("/admin/boards", {{"l", std::to_string(mode)}, {"day", std::to_string(b.days)}})
      << "\""_html << (mode == b.level ? " class=\"here\""_html : ""_html) << ">"_html << ModeName(mode) << "</a>"_html;
  c << "</div><div class=\"tabs\">"_html;
  for (const int days : periods)
    c << "<a href=\""_html << LinkTo("/admin/boards", {{"l", std::to_string(b.level)}, {"day", std::to_string(days)}})
      << "\""_html << (days == b.days ? " class=\"here\""_html : ""_html) << ">"_html
      << (days == 1 ? std::string("Today") : std::to_string(days) + " days") << "</a>"_html;
  // Adds the flagged players that have no row here to those that do: two left out and three
  // flagged rows read as 5.
  int flagged = b.flaggedLeftOut;
  for (const ConsoleBoardRow& r : b.rows) flagged += r.flagged ? 1 : 0;
  // Adjacent literals join before their suffix applies, so the one _html after the last piece
  // covers the whole run. The score column is headed "Time" for levels 9903 and 9905 and "Score"
  // for the others.
  c << "</div><section class=\"panel\"><h2>"_html << ModeName(b.level) << ", "_html << b.fromDay << " to "_html << b.toDay
    << " (UTC)</h2><p class=\"muted\">The board as the game shows it; flagged players are kept off it and are shown here, "
       "marked, where their best would stand ("_html
    << flagged << " on this board).</p><table><tr><th class=\"num\">Rank</th><th>Player</th><th class=\"num\">Level</th>"
                  "<th class=\"num\">"_html
    << (b.level == 9903 || b.level == 9905 ? "Time" : "Score")
    << "</th><th>Made (UTC)</th><th>Status</th><th></th></tr>"_html;
  for (const ConsoleBoardRow& r : b.rows) {
    c << (r.flagged ? "<tr class=\"flagged\">"_html : "<tr>"_html) << "<td class=\"num\">"_html;
    // A flagged player holds no place on the board, so the row shows a dash and its rank field is
    // not read.
    if (r.flagged)
      c << "<span class=\"muted\">—</span>"_html;
    else
      c << r.rank;
    c << "</td><td>"_html << PlayerLink(r.entry.uid, r.entry.uname) << "</td><td class=\"num\">"_html
      << LevelOfExp(r.entry.exp) << "</td><td class=\"num\">"_html << ScoreText(b.level, r.entry.score)
      << "</td><td>"_html << r.entry.time << "</td><td>"_html;
    // Both branches have to close the status cell and open the seventh one, because the shared
    // code after them closes that cell and the row. Only flagged rows get review buttons in it.
    if (r.flagged) {
      c << (r.confirmed ? "<span class=\"badge bad\">confirmed</span> "_html : "<span class=\"badge bad\">flagged</span> "_html);
      for (const std::string& reason : r.reasons) c << "<span class=\"badge plain\">"_html << reason << "</span> "_html;
      c << "</td><td>"_html << ReviewButtons(op, r.entry.uid, 0, back);
    } else {
      // Re-ridden from its replay by the server and found as reported.
      if (r.entry.verified) c << "<span class=\"badge good\">verified</span>"_html;
      c << "</td><td>"_html;
    }
    c << "</td></tr>"_html;
  }
  // The colspan equals the seven header cells, counting the untitled last one, and has to change
  // with them.
  if (b.rows.empty()) c << "<tr><td colspan=\"7\" class=\"muted\">Nobody is on this board in this period.</td></tr>"_html;
  c << "</table>"_html;
  // These players appear in no row above, so without this line the flagged count in the heading
  // would not add up with the table.
  if (b.flaggedLeftOut > 0)
    c << "<p class=\"muted\">"_html << b.flaggedLeftOut
      << " more flagged players would stand on this board; the <a href=\"/admin\">review list</a> has them all.</p>"_html;
  c << "</section>"_html;
  return HtmlPage(200, "Leaderboard " + ModeName(b.level), "boards", &op, c);
}

}  // namespace vq::server
