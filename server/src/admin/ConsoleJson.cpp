/*
 * Turns the gathered console data into JSON objects, with one overload of ToJson for each kind of
 * page data. Small helpers write the records, and some of them serve several pages, so a player or
 * an action has the same keys wherever it appears. Nothing is read from the store here: values
 * pass through under fixed keys, apart from a few derived ones such as mode names, "open" verdicts
 * and minutes turned into seconds. The finished lists are moved into the result instead of being
 * copied.
 */
#include "admin/ConsoleJson.h"

#include "domain/CheckValue.h"

namespace vq::server {

using nlohmann::json;

namespace {

// The library makes an object of a braced list only if each element is a pair that starts with a
// string. One entry of another shape would turn the whole answer into an array.
json Player(const PlayerRecord& p) {
  return {{"uid", p.uid},         {"uname", p.uname}, {"avatar", p.avatar},   {"exp", p.exp},
          {"gem", p.gem},         {"coin", p.coin},   {"dress", p.dress},     {"created", p.created},
          {"snapshot_time", p.snapshotTime},          {"flagged", p.flagged}};
}

json Action(const ActionRecord& a) {
  return {{"id", a.id},         {"at", a.at},   {"operator", a.operatorName}, {"address", a.address},
          {"action", a.action}, {"uid", a.uid}, {"flag", a.flagId},           {"detail", a.detail}};
}

// Starting from json::array() makes an empty list come out as [], where a default json value would
// come out as null. The other lists in these answers start the same way.
json Actions(const std::vector<ActionRecord>& v) {
  json out = json::array();
  for (const ActionRecord& a : v) out.push_back(Action(a));
  return out;
}

// A flag nobody has judged has an empty verdict in the store; it goes out as "open", so that
// scripts need no special case for an empty text.
json Flag(const FlagEntry& f) {
  return {{"id", f.id},           {"kind", f.kind},       {"row_id", f.rowId},          {"reason", f.reason},
          {"created", f.created}, {"verdict", f.verdict.empty() ? "open" : f.verdict}, {"reviewed_by", f.reviewedBy},
          {"reviewed_at", f.reviewedAt}};
}

// Two ids go out: "id" is the store's own, which older_races continues from, and "local_id" comes
// with the race row and belongs with "device".
json Race(const RaceEntry& e) {
  const LevelRow& r = e.row;
  return {{"id", e.id},           {"local_id", r.localId},   {"device", r.device},       {"level", r.level},
          {"waydire", r.wayDire}, {"scene", r.scene},        {"weather", r.weather},     {"pass", r.pass},
          {"score", r.score},     {"duration", r.duration},  {"bike", r.bike},           {"boosters", r.boosters},
          {"inter_ad", r.interAd}, {"meters", r.meters},     {"remain", r.remain},       {"revive_num", r.reviveNum},
          {"revive_ad", r.reviveAd}, {"revive_gem", r.reviveGem}, {"revive_cant", r.reviveCant},
          {"starttimelocal", r.startTimeLocal}, {"endtimelocal", r.endTimeLocal}, {"starttime", r.startTime},
          {"endtime", r.endTime}, {"ver", r.ver}, {"received", r.received}, {"flag", r.flag}};
}

}  // namespace

// GatherOverview asks for at most kListLimit queue entries, so the length of review_queue is not
// the number of flagged players; the totals carry that.
json ToJson(const OverviewData& d) {
  json queue = json::array();
  for (const ReviewQueueEntry& e : d.queue)
    queue.push_back({{"uid", e.uid}, {"uname", e.uname}, {"open_flags", e.openFlags}, {"first_flagged", e.firstFlagged},
                     {"reasons", e.reasons}});
  const Totals& t = d.totals;
  return {{"totals",
           {{"players", t.players}, {"flagged_players", t.flaggedPlayers}, {"open_flags", t.openFlags},
            {"ledger_rows", t.ledgerRows}, {"races", t.races}, {"events", t.events}}},
          {"review_queue", std::move(queue)},
          {"recent_actions", Actions(d.recent)}};
}

json ToJson(const PlayersData& d) {
  json players = json::array();
  for (const PlayerRecord& p : d.players) players.push_back(Player(p));
  return {{"query", d.query}, {"players", std::move(players)}};
}

// Covers one page of the ledger and one of the races, each with its own place to continue from,
// while devices, balances and flags are written as gathered.
json ToJson(const PlayerData& d) {
  json devices = json::array(), balances = json::array(), ledger = json::array(), races = json::array(),
       flags = json::array();
  for (const DeviceRecord& v : d.devices)
    devices.push_back({{"id", v.id}, {"did", v.did}, {"model", v.model}, {"ver", v.ver}, {"width", v.width},
                       {"height", v.height}, {"created", v.created}, {"last_login", v.lastLogin}});
  // Each entry is the last result for one device and one money type. A player with two devices can
  // have two entries of the same currency, and they are not added up here.
  for (const LedgerBalance& b : d.balances)
    balances.push_back({{"device", b.device}, {"type", b.type}, {"currency", MoneyTypeName(b.type)}, {"rows", b.rows},
                        {"balance", b.lastResult}});
  // The ledger and the verdicts run in parallel, so the index must fit both; a shorter verdict
  // list would be read past its end.
  for (size_t i = 0; i < d.ledger.size(); ++i) {
    const BookingRow& r = d.ledger[i].row;
    const LedgerVerdict& v = d.verdicts[i];
    // "flag" is what the stored row carries, while the two _ok values and "reasons" come from
    // JudgeLedger at the time of the request, so they can differ. A row with no earlier result
    // gets null as previous_result, which keeps it apart from an earlier balance of 0.
    ledger.push_back({{"id", d.ledger[i].id}, {"device", r.device}, {"local_id", r.localId}, {"event", r.event},
                      {"event_name", BookingEventName(r.event)}, {"type", r.type}, {"delta", r.delta},
                      {"result", r.result}, {"note", r.note}, {"time", r.time}, {"timelocal", r.timeLocal},
                      {"sum", r.sum}, {"ver", r.ver}, {"received", r.received}, {"flag", r.flag},
                      {"check_value_ok", v.checkValue}, {"balance_chain_ok", v.balanceChain},
                      {"reasons", v.reasons},
                      {"previous_result", d.ledger[i].previousResult ? json(*d.ledger[i].previousResult) : json()}});
  }
  for (const RaceEntry& e : d.races) races.push_back(Race(e));
  for (const FlagEntry& f : d.flags) flags.push_back(Flag(f));
  // older_ledger and older_races are 0 when no further page exists, so a script that pages through
  // them stops there.
  return {{"player", Player(d.player)}, {"devices", std::move(devices)}, {"balances", std::move(balances)},
          {"ledger", std::move(ledger)}, {"older_ledger", d.olderLedger}, {"races", std::move(races)},
          {"older_races", d.olderRaces}, {"flags", std::move(flags)}, {"actions", Actions(d.actions)}};
}

json ToJson(const ConsoleBoard& b) {
  json rows = json::array();
  for (const ConsoleBoardRow& r : b.rows) {
    // "score" is the score itself, not the rank key, which is negative where higher scores win.
    // Flagged rows go out with rank 0, so the order of the list, not the rank, tells where they
    // stand.
    json row = {{"rank", r.rank},           {"uid", r.entry.uid},     {"uname", r.entry.uname},
                {"avatar", r.entry.avatar}, {"exp", r.entry.exp},     {"score", r.entry.score},
                {"time", r.entry.time},     {"flagged", r.flagged},   {"verified", r.entry.verified}};
    // These four keys exist only on flagged rows, so a script has to look at "flagged" before it
    // reads them.
    if (r.flagged) {
      row["reasons"] = r.reasons;
      row["confirmed"] = r.confirmed;
      row["race"] = r.raceId;
      row["race_flag"] = r.raceFlag;
    }
    rows.push_back(std::move(row));
  }
  return {{"level", b.level}, {"mode", ModeName(b.level)}, {"days", b.days}, {"from", b.fromDay}, {"to", b.toDay},
          {"rows", std::move(rows)}, {"flagged_left_out", b.flaggedLeftOut}};
}

// The period's top events are not written out; a script gets the same sums by adding up
// events_by_name over the days.
json ToJson(const ActivityData& d) {
  json days = json::array();
  for (const DayActivity& a : d.byDay)
    days.push_back({{"day", a.day}, {"logins", a.logins}, {"new_players", a.newPlayers}, {"races", a.races},
                    {"flagged_races", a.flaggedRaces}, {"ledger_rows", a.ledgerRows}, {"coins_in", a.coinsIn},
                    {"coins_out", a.coinsOut}, {"gems_in", a.gemsIn}, {"gems_out", a.gemsOut}, {"events", a.events},
                    {"flags", a.flags}, {"events_by_name", a.eventsByName}});
  return {{"days", std::move(days)}};
}

json ToJson(const HealthData& d) {
  json endpoints = json::array(), minutes = json::array(), tables = json::array();
  for (const EndpointFigures& e : d.endpoints)
    endpoints.push_back({{"path", e.path}, {"requests", e.requests}, {"client_errors", e.clientErrors},
                         {"server_errors", e.serverErrors}, {"p50_ms", e.p50Ms}, {"p99_ms", e.p99Ms}, {"max_ms", e.maxMs}});
  // The minute number goes out in seconds, so minute 3 becomes 180. Minutes carry no max_ms,
  // unlike the endpoints above.
  for (const MinuteFigures& m : d.minutes)
    minutes.push_back({{"minute", m.minute * 60}, {"requests", m.requests}, {"client_errors", m.clientErrors},
                       {"server_errors", m.serverErrors}, {"p50_ms", m.p50Ms}, {"p99_ms", m.p99Ms}});
  for (const TableFacts& t : d.storage.tables) tables.push_back({{"name", t.name}, {"rows", t.rows}, {"bytes", t.bytes}});
  return {{"store", d.storeKind},
          {"started", d.started},
          {"uptime_s", d.uptimeSeconds},
          {"version", d.version},
          {"store_answer_ms", d.storeAnswerMs},
          {"endpoints", std::move(endpoints)},
          {"minutes", std::move(minutes)},
          {"storage",
           {{"where", d.storage.where}, {"bytes", d.storage.bytes}, {"wal_bytes", d.storage.walBytes},
            {"tables", std::move(tables)}}}};
}

// "older" is the id to ask for next, or 0 on the last page.
json ToJson(const ActionsData& d) { return {{"actions", Actions(d.actions)}, {"older", d.older}}; }

}  // namespace vq::server
