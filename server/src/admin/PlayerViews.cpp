// One player's page: profile snapshot, balances, devices, flags with their review buttons, the ledger
// with each row's check-value and balance-chain verdicts, and the races.
#include "admin/ConsolePage.h"
#include "admin/ConsoleViews.h"
#include "admin/FlagReview.h"
#include "domain/CheckValue.h"
#include "endpoints/ProfileEndpoints.h"

namespace vq::server {

namespace {

// Only the text that matches `ok` is written, so a caller that already knows the outcome may pass
// an empty string for the other one, as Ledger does.
HtmlOut Verdict(bool ok, const char* good, const char* bad) {
  HtmlOut h;
  h << (ok ? "<span class=\"ok\">&#10003; "_html : "<span class=\"no\">&#10007; "_html) << (ok ? good : bad) << "</span>"_html;
  return h;
}

// Writes the first half of the two-column grid that PlayerView opens. The figures come straight
// from the player record; Balances sets the same coins and gems against the ledger.
void Profile(HtmlOut& c, const PlayerRecord& p) {
  c << "<section class=\"panel\"><h2>Profile snapshot</h2><dl class=\"facts\"><dt>Nickname</dt><dd>"_html;
  if (p.uname.empty())
    c << "<span class=\"muted\">(no name)</span>"_html;
  else
    c << p.uname;
  c << "</dd><dt>Player id</dt><dd>"_html << p.uid << "</dd><dt>Avatar</dt><dd>"_html << p.avatar
    << "</dd><dt>Experience</dt><dd>"_html << Grouped(p.exp) << " (level "_html << LevelOfExp(p.exp)
    << ")</dd><dt>Coins / gems</dt><dd>"_html << Grouped(p.coin) << " / "_html << Grouped(p.gem)
    << " <span class=\"muted\">as the device last said</span></dd><dt>Dress</dt><dd class=\"mono\">"_html << p.dress
    << "</dd><dt>Created</dt><dd>"_html << p.created << "</dd><dt>Last snapshot</dt><dd>"_html << p.snapshotTime
    << "</dd><dt>Boards</dt><dd>"_html
    << (p.flagged ? "<span class=\"badge bad\">off the boards: flagged</span>"_html
                  : "<span class=\"badge good\">on the boards</span>"_html)
    << "</dd></dl></section>"_html;
}

// Shows one row for each device and currency pair in d.balances, so that the ledger's closing
// balance can be compared with the player record.
void Balances(HtmlOut& c, const PlayerData& d) {
  c << "<section class=\"panel\"><h2>Balances</h2><table><tr><th>Device</th><th>Currency</th><th class=\"num\">Ledger rows"
       "</th><th class=\"num\">Balance by the ledger</th><th class=\"num\">Balance in the snapshot</th></tr>"_html;
  for (const LedgerBalance& b : d.balances) {
    // The record has one coin and one gem figure for the whole player, while the rows are per
    // device. With 100 coins in the snapshot, a device whose ledger ends at 100 shows nothing, and
    // a second one ending at 80 is marked as differing. A currency that is neither coins nor gems
    // is compared with 0.
    const int64_t snap = b.type == kMoneyGem ? d.player.gem : b.type == kMoneyCoin ? d.player.coin : 0;
    c << "<tr><td>"_html << b.device << "</td><td>"_html << MoneyTypeName(b.type) << "</td><td class=\"num\">"_html
      << Grouped(b.rows) << "</td><td class=\"num\">"_html << Grouped(b.lastResult) << "</td><td class=\"num\">"_html
      << Grouped(snap) << (snap != b.lastResult ? " <span class=\"badge warn\">differs</span>"_html : ""_html)
      << "</td></tr>"_html;
  }
  if (d.balances.empty()) c << "<tr><td colspan=\"5\" class=\"muted\">No ledger rows yet.</td></tr>"_html;
  c << "</table></section>"_html;
}

void Devices(HtmlOut& c, const std::vector<DeviceRecord>& devices) {
  c << "<section class=\"panel\"><h2>Devices</h2><table><tr><th class=\"num\">Id</th><th>Device identifier</th><th>Model"
       "</th><th>Version</th><th>Screen</th><th>First login</th><th>Last login</th></tr>"_html;
  for (const DeviceRecord& v : devices)
    c << "<tr><td class=\"num\">"_html << v.id << "</td><td class=\"mono\">"_html << v.did << "</td><td>"_html << v.model
      << "</td><td>"_html << v.ver << "</td><td>"_html << v.width << " × "_html << v.height << "</td><td>"_html
      << v.created << "</td><td>"_html << v.lastLogin << "</td></tr>"_html;
  c << "</table></section>"_html;
}

// `back` is handed on unchanged to each set of review buttons. PlayerView builds it with the
// player's uid alone, without any paging position.
void Flags(HtmlOut& c, const PlayerData& d, const ConsoleOperator& op, const std::string& back) {
  c << "<section class=\"panel\" id=\"flags\"><h2>Flags</h2>"_html;
  if (d.flags.empty()) {
    // The section is closed here because the early return skips the closing tag at the end of the
    // function.
    c << "<p class=\"muted\">No row of this player was ever flagged.</p></section>"_html;
    return;
  }
  // These buttons get 0 where the ones in the table get a flag's id, so they are not tied to a
  // single flag.
  c << "<p>"_html << ReviewButtons(op, d.player.uid, 0, back) << "</p><table><tr><th class=\"num\">Flag</th><th>Reason"
       "</th><th>Row</th><th>Flagged (UTC)</th><th>Decision</th><th></th></tr>"_html;
  for (const FlagEntry& f : d.flags) {
    c << "<tr><td class=\"num\">"_html << f.id << "</td><td><span class=\"badge bad\">"_html << f.reason
      << "</span></td><td>"_html << FlaggedRowName(f) << "</td><td>"_html << f.created << "</td><td>"_html;
    // An empty verdict means the flag is still undecided. Of the decided ones only kVerdictCleared
    // gets the good badge; every other verdict is shown as bad, together with who decided and
    // when.
    if (f.verdict.empty())
      c << "<span class=\"badge warn\">open</span>"_html;
    else
      c << (f.verdict == kVerdictCleared ? "<span class=\"badge good\">"_html : "<span class=\"badge bad\">"_html)
        << f.verdict << "</span> by "_html << f.reviewedBy << " at "_html << f.reviewedAt;
    c << "</td><td>"_html << ReviewButtons(op, d.player.uid, f.id, back) << "</td></tr>"_html;
  }
  c << "</table></section>"_html;
}

// d.verdicts runs parallel to d.ledger: entry i judges row i. The index is not checked, so whoever
// fills PlayerData must supply a verdict for each ledger row.
void Ledger(HtmlOut& c, const PlayerData& d) {
  c << "<section class=\"panel\" id=\"ledger\"><h2>Ledger</h2><p class=\"muted\">Newest first. The verdicts are worked "
       "out again now from the stored rows; \u201cflagged on arrival\u201d is what the checks said when the row came."
       "</p><table><tr><th class=\"num\">Server id</th><th class=\"num\">Device</th><th class=\"num\">Local id</th>"
       "<th>Event</th><th>Currency</th><th class=\"num\">Delta</th><th class=\"num\">Result</th><th>Note</th>"
       "<th>Booked (server clock)</th><th>Check value</th><th>Balance chain</th><th>Flagged on arrival</th></tr>"_html;
  for (size_t i = 0; i < d.ledger.size(); ++i) {
    const BookingRow& r = d.ledger[i].row;
    const LedgerVerdict& v = d.verdicts[i];
    // The highlight follows the verdict worked out now, not the stored flag. A row that was
    // flagged on arrival but has no reasons today looks plain, while its last column still shows
    // the old flag.
    c << (v.reasons.empty() ? "<tr>"_html : "<tr class=\"flagged\">"_html) << "<td class=\"num\">"_html << d.ledger[i].id
      << "</td><td class=\"num\">"_html << r.device << "</td><td class=\"num\">"_html << r.localId << "</td><td>"_html
      << BookingEventName(r.event) << "</td><td>"_html << MoneyTypeName(r.type) << "</td><td class=\"num\">"_html
      << Grouped(r.delta) << "</td><td class=\"num\">"_html << Grouped(r.result) << "</td><td class=\"mono\">"_html
      << r.note << "</td><td>"_html << r.time << "</td><td>"_html << Verdict(v.checkValue, "matches", "wrong")
      << "</td><td>"_html;
    // previousResult is empty when the device has no earlier row in that currency, so a good row
    // then "starts right" instead of following another one.
    if (v.balanceChain) {
      c << Verdict(true, d.ledger[i].previousResult ? "follows" : "starts right", "");
    } else {
      // For a broken chain the cell also names the balance the row should have continued from:
      // with a previous result of 70 it reads "breaks after 70", and with none "breaks after the
      // start".
      const std::string before = d.ledger[i].previousResult ? Grouped(*d.ledger[i].previousResult) : "the start";
      c << Verdict(false, "", "breaks") << " <span class=\"muted\">after "_html << before << "</span>"_html;
    }
    c << "</td><td>"_html << r.flag << "</td></tr>"_html;
  }
  if (d.ledger.empty()) c << "<tr><td colspan=\"12\" class=\"muted\">No ledger rows.</td></tr>"_html;
  c << "</table>"_html;
  // A positive olderLedger is the position to continue from, sent as ledger_before; zero means no
  // link. The link carries no races_before, so the place in the race list is not kept.
  if (d.olderLedger > 0)
    c << "<p class=\"pager\"><a href=\""_html
      << LinkTo("/admin/player", {{"uid", std::to_string(d.player.uid)}, {"ledger_before", std::to_string(d.olderLedger)}})
      << "#ledger\">Older rows</a></p>"_html;
  c << "</section>"_html;
}

// Unlike Ledger, this table has no verdicts to work out again, so both the highlight and the last
// column rest on the flag stored with the race.
void Races(HtmlOut& c, const PlayerData& d) {
  c << "<section class=\"panel\" id=\"races\"><h2>Race attempts</h2><table><tr><th class=\"num\">Server id</th>"
       "<th class=\"num\">Local id</th><th>Mode</th><th class=\"num\">Pass</th><th class=\"num\">Score</th>"
       "<th class=\"num\">Duration</th><th class=\"num\">Metres</th><th class=\"num\">Bike</th><th class=\"num\">Revives"
       "</th><th>Ended (server clock)</th><th>Received</th><th>Flags</th></tr>"_html;
  for (const RaceEntry& e : d.races) {
    const LevelRow& r = e.row;
    c << (r.flag.empty() ? "<tr>"_html : "<tr class=\"flagged\">"_html) << "<td class=\"num\">"_html << e.id
      << "</td><td class=\"num\">"_html << r.localId << "</td><td>"_html << ModeName(r.level) << " <span class=\"muted\">"_html
      << r.level << "</span></td><td class=\"num\">"_html << r.pass << "</td><td class=\"num\">"_html
      << ScoreText(r.level, r.score) << "</td><td class=\"num\">"_html << MillisText(r.duration)
      << "</td><td class=\"num\">"_html << Grouped(r.meters) << "</td><td class=\"num\">"_html << r.bike
      << "</td><td class=\"num\">"_html << r.reviveNum << "</td><td>"_html << r.endTime << "</td><td>"_html << r.received
      << "</td><td>"_html;
    if (!r.flag.empty()) c << "<span class=\"badge bad\">"_html << r.flag << "</span>"_html;
    c << "</td></tr>"_html;
  }
  // The colspan must equal the number of header cells, twelve here and in the ledger, or the
  // message no longer spans the table.
  if (d.races.empty()) c << "<tr><td colspan=\"12\" class=\"muted\">No races.</td></tr>"_html;
  c << "</table>"_html;
  // This works like the ledger's paging link with its own cursor, and in the same way drops the
  // other table's position.
  if (d.olderRaces > 0)
    c << "<p class=\"pager\"><a href=\""_html
      << LinkTo("/admin/player", {{"uid", std::to_string(d.player.uid)}, {"races_before", std::to_string(d.olderRaces)}})
      << "#races\">Older races</a></p>"_html;
  c << "</section>"_html;
}

}  // namespace

// Puts the page together from the data it is given and reads nothing itself. Profile and Balances
// share the grid, which is closed before the wider sections follow. Each helper opens and closes
// its own section, so they can be reordered as long as those two stay inside the grid.
ApiResponse PlayerView(const PlayerData& d, const ConsoleOperator& op) {
  const std::string back = LinkTo("/admin/player", {{"uid", std::to_string(d.player.uid)}});
  HtmlOut c;
  c << "<h1>"_html << (d.player.uname.empty() ? std::string("(no name)") : d.player.uname) << " <span class=\"muted\">#"_html
    << d.player.uid << "</span></h1><div class=\"grid2\">"_html;
  Profile(c, d.player);
  Balances(c, d);
  c << "</div>"_html;
  Flags(c, d, op, back);
  Devices(c, d.devices);
  Ledger(c, d);
  Races(c, d);
  c << "<section class=\"panel\"><h2>Actions on this player</h2><ul>"_html;
  for (const ActionRecord& a : d.actions)
    c << "<li>"_html << a.at << " — "_html << a.operatorName << ": "_html << a.action << " "_html << a.detail << "</li>"_html;
  if (d.actions.empty()) c << "<li class=\"muted\">None.</li>"_html;
  c << "</ul></section>"_html;
  // The page title needs something that identifies the player even without a name, so an unnamed
  // player 42 gets "Player 42", while the heading says "(no name)" followed by the number.
  return HtmlPage(200, d.player.uname.empty() ? "Player " + std::to_string(d.player.uid) : d.player.uname, "players", &op, c);
}

}  // namespace vq::server
