// The activity and health pages: charts drawn by Debian's Chart.js from figures the page carries as
// JSON, and the same figures in tables for a browser without JavaScript.
#include <ctime>

#include "admin/ConsolePage.h"
#include "admin/ConsoleViews.h"

namespace vq::server {

using nlohmann::json;

namespace {

// Each inner list is a pair that starts with a string, which is what makes nlohmann::json build an
// object. One entry of another shape would turn the whole result into an array.
json Dataset(const std::string& label, const std::string& color, json data, const std::string& axis = "y") {
  return {{"label", label}, {"color", color}, {"data", std::move(data)}, {"axis", axis}};
}

// Labels and datasets are taken by value, so a caller can pass the same labels to several charts;
// the moves inside only empty this call's own copies.
json Chart(const std::string& id, const std::string& type, json labels, json datasets, bool stacked = false,
           const std::string& yLabel = {}) {
  return {{"id", id}, {"type", type}, {"labels", std::move(labels)}, {"datasets", std::move(datasets)},
          {"stacked", stacked}, {"yLabel", yLabel}};
}

// The canvas id has to be the same text as the id given to Chart for that figure, since it is the
// only thing that ties the panel to its data.
void ChartPanel(HtmlOut& c, const char* id, const char* title) {
  c << "<section class=\"panel\"><h2>"_html << title << "</h2><div class=\"chart\"><canvas id=\""_html << id
    << "\"></canvas></div></section>"_html;
}

// Takes whole minutes since the Unix epoch and keeps only the UTC time of day: minute 1500 is
// 90,000 s, an hour into the second day, and gives "01:00". Labels repeat after 24 hours.
std::string MinuteLabel(int64_t minute) {
  const std::time_t t = static_cast<std::time_t>(minute * 60);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", tm.tm_hour, tm.tm_min);
  return buf;
}

std::string Bytes(int64_t n) {
  // A negative size stands for an unknown one and shows as a dash, while zero is a real size and
  // shows as "0 B".
  if (n < 0) return "—";
  const char* units[] = {"B", "KB", "MB", "GB", "TB"};
  double v = static_cast<double>(n);
  int u = 0;
  // Divides by 1024 until the value fits its unit: 1536 becomes "1.5 KB". The bound on u keeps the
  // index inside the five units, so anything larger stays in TB.
  while (v >= 1024 && u < 4) {
    v /= 1024;
    ++u;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, u == 0 ? "%.0f %s" : "%.1f %s", v, units[u]);
  return buf;
}

std::string Ms(double ms) {
  char buf[32];
  // Two decimals below ten and one from there on: 3.14159 gives "3.14" and 250 gives "250.0".
  std::snprintf(buf, sizeof buf, ms < 10 ? "%.2f" : "%.1f", ms);
  return buf;
}

}  // namespace

HtmlOut ChartsScript(const json& charts) {
  HtmlOut h;
  // Event names reach this text as data. With the replace handler, a broken UTF-8 sequence becomes
  // a replacement character; the default handler would throw and the page would be lost.
  const std::string text = JsonForScript(charts.dump(-1, ' ', false, json::error_handler_t::replace));
  // The JSON element comes before both scripts, so it is already in the document when they run,
  // and chart.js comes before console.js. Browsers do not decode entities inside a script element,
  // so the text goes in as Markup once JsonForScript has prepared it.
  h << "<script type=\"application/json\" id=\"charts\">"_html << Markup{text}
    << "</script><script src=\"/admin/static/chart.js\"></script><script src=\"/admin/static/console.js\"></script>"_html;
  return h;
}

ApiResponse ActivityView(const ActivityData& d, const ConsoleOperator& op) {
  // These arrays run in step: each gets one entry per day, in the order of byDay, so that an index
  // means the same day in the labels and in every series.
  json labels = json::array(), logins = json::array(), newPlayers = json::array(), races = json::array(),
       flaggedRaces = json::array(), coinsIn = json::array(), coinsOut = json::array(), gemsIn = json::array(),
       gemsOut = json::array(), events = json::array();
  for (const DayActivity& day : d.byDay) {
    // Drops the first five characters, the year and its dash in a date such as "2024-03-09", which
    // leaves "03-09". A shorter text would make substr throw.
    labels.push_back(day.day.substr(5));
    logins.push_back(day.logins);
    newPlayers.push_back(day.newPlayers);
    // The races chart is stacked, so flagged races are taken out here to keep the bar's height at
    // the day's total: 40 races with 3 flagged stack as 37 and 3.
    races.push_back(day.races - day.flaggedRaces);
    flaggedRaces.push_back(day.flaggedRaces);
    coinsIn.push_back(day.coinsIn);
    coinsOut.push_back(day.coinsOut);
    gemsIn.push_back(day.gemsIn);
    gemsOut.push_back(day.gemsOut);
  }
  // The busiest event names each get a series; the rest are summed as "other".
  const size_t named = std::min<size_t>(d.topEvents.size(), 6);
  // Seven colours for at most six named events plus "other". Raising the cap on named events needs
  // more colours here, or the index runs past the end.
  const char* palette[] = {"#1f6feb", "#2da44e", "#bf8700", "#8250df", "#cf222e", "#1b7c83", "#8c959f"};
  json eventSets = json::array();
  for (size_t i = 0; i <= named; ++i) {
    // The extra round at i == named builds "other", and is skipped when the named events already
    // cover the whole list.
    if (i == named && d.topEvents.size() <= named) break;
    json data = json::array();
    for (const DayActivity& day : d.byDay) {
      int64_t n = 0;
      if (i < named) {
        const auto it = day.eventsByName.find(d.topEvents[i].first);
        n = it == day.eventsByName.end() ? 0 : it->second;
      } else {
        // "Other" is the day's total less the named events: 100 events, of which 85 are named,
        // leave 15. A name missing on that day takes nothing away.
        n = day.events;
        for (size_t k = 0; k < named; ++k) {
          const auto it = day.eventsByName.find(d.topEvents[k].first);
          if (it != day.eventsByName.end()) n -= it->second;
        }
      }
      data.push_back(n);
    }
    eventSets.push_back(Dataset(i < named ? d.topEvents[i].first : "other", palette[i], std::move(data)));
  }
  // The five charts share one labels array, copied into each call; moving it into the first would
  // leave the others without labels.
  const json charts = json::array({
      Chart("chart-logins", "line", labels,
            json::array({Dataset("logins", "#1f6feb", logins), Dataset("new players", "#2da44e", newPlayers)})),
      Chart("chart-races", "bar", labels,
            json::array({Dataset("races", "#1f6feb", races), Dataset("flagged races", "#cf222e", flaggedRaces)}), true),
      Chart("chart-coins", "bar", labels,
            json::array({Dataset("coins earned", "#bf8700", coinsIn), Dataset("coins spent", "#8c959f", coinsOut)})),
      Chart("chart-gems", "bar", labels,
            json::array({Dataset("gems earned", "#8250df", gemsIn), Dataset("gems spent", "#8c959f", gemsOut)})),
      Chart("chart-events", "bar", labels, eventSets, true),
  });

  HtmlOut c;
  c << "<h1>Activity</h1><div class=\"tabs\">"_html;
  // Only these three periods have a tab; for a different number of days no tab is highlighted.
  for (const int days : {7, 30, 90})
    c << "<a href=\""_html << LinkTo("/admin/activity", {{"days", std::to_string(days)}}) << "\""_html
      << (days == d.days ? " class=\"here\""_html : ""_html) << ">"_html << days << " days</a>"_html;
  c << "</div><p class=\"muted\">Per server day (UTC), by when rows arrived. Logins are counted from the first start with "
       "the console on.</p><div class=\"grid2\">"_html;
  ChartPanel(c, "chart-logins", "Logins and new players");
  ChartPanel(c, "chart-races", "Races");
  ChartPanel(c, "chart-coins", "Coins booked");
  ChartPanel(c, "chart-gems", "Gems booked");
  c << "</div>"_html;
  ChartPanel(c, "chart-events", "Analytics events");
  c << "<section class=\"panel\"><h2>By day</h2><table><tr><th>Day</th><th class=\"num\">Logins</th><th class=\"num\">"
       "New players</th><th class=\"num\">Races</th><th class=\"num\">Flagged races</th><th class=\"num\">Ledger rows</th>"
       "<th class=\"num\">Coins earned</th><th class=\"num\">Coins spent</th><th class=\"num\">Gems earned</th>"
       "<th class=\"num\">Gems spent</th><th class=\"num\">Events</th><th class=\"num\">Flags</th></tr>"_html;
  // Walks the same days backwards, so the table runs opposite to the charts, with the last day of
  // byDay on top.
  for (auto it = d.byDay.rbegin(); it != d.byDay.rend(); ++it) {
    c << "<tr><td>"_html << it->day << "</td>"_html;
    // The order must match the header cells after "Day". Races here count the flagged ones too,
    // unlike the chart's series.
    for (const int64_t v : {it->logins, it->newPlayers, it->races, it->flaggedRaces, it->ledgerRows, it->coinsIn,
                            it->coinsOut, it->gemsIn, it->gemsOut, it->events, it->flags})
      c << "<td class=\"num\">"_html << Grouped(v) << "</td>"_html;
    c << "</tr>"_html;
  }
  c << "</table></section><section class=\"panel\"><h2>Analytics events in the period</h2><table><tr><th>Event</th>"
       "<th class=\"num\">Count</th></tr>"_html;
  for (const auto& [name, n] : d.topEvents)
    c << "<tr><td class=\"mono\">"_html << name << "</td><td class=\"num\">"_html << Grouped(n) << "</td></tr>"_html;
  if (d.topEvents.empty()) c << "<tr><td colspan=\"2\" class=\"muted\">No events.</td></tr>"_html;
  // The script block follows the panels, so the canvases exist by the time the scripts run.
  c << "</table></section>"_html << ChartsScript(charts);
  return HtmlPage(200, "Activity", "activity", &op, c);
}

ApiResponse HealthView(const HealthData& d, const ConsoleOperator& op) {
  json labels = json::array(), requests = json::array(), errors = json::array(), p50 = json::array(), p99 = json::array();
  for (const MinuteFigures& m : d.minutes) {
    labels.push_back(MinuteLabel(m.minute));
    requests.push_back(m.requests);
    errors.push_back(m.serverErrors + m.clientErrors);
    p50.push_back(m.p50Ms);
    p99.push_back(m.p99Ms);
  }
  // Requests and errors are stacked, but the latency lines are not, because adding a p50 to a p99
  // would give a figure with no meaning.
  const json charts = json::array({
      Chart("chart-requests", "bar", labels,
            json::array({Dataset("requests", "#1f6feb", requests), Dataset("errors (4xx and 5xx)", "#cf222e", errors)}),
            true, "per minute"),
      Chart("chart-latency", "line", labels,
            json::array({Dataset("p50", "#2da44e", p50), Dataset("p99", "#bf8700", p99)}), false, "ms"),
  });
  HtmlOut c;
  // Uptime is cut to whole hours and leftover minutes: 93,784 s reads "26 h 3 min".
  c << "<h1>Health</h1><div class=\"cards\"><div class=\"card\"><div class=\"n\">"_html << d.storeKind
    << "</div><div class=\"l\">store</div></div><div class=\"card\"><div class=\"n\">"_html << Ms(d.storeAnswerMs)
    << " ms</div><div class=\"l\">store answered in</div></div><div class=\"card\"><div class=\"n\">"_html
    << Bytes(d.storage.bytes) << "</div><div class=\"l\">storage</div></div><div class=\"card\"><div class=\"n\">"_html
    << (d.uptimeSeconds / 3600) << " h "_html << (d.uptimeSeconds / 60 % 60)
    << " min</div><div class=\"l\">up since "_html << d.started << "</div></div></div>"_html
    << "<p class=\"muted\">Requests are this process's (version "_html << d.version
    << "); several processes behind a load balancer each show their own.</p><div class=\"grid2\">"_html;
  ChartPanel(c, "chart-requests", "Requests, last hour");
  ChartPanel(c, "chart-latency", "Latency, last hour");
  c << "</div><section class=\"panel\"><h2>Endpoints since start</h2><table><tr><th>Path</th><th class=\"num\">Requests"
       "</th><th class=\"num\">4xx</th><th class=\"num\">5xx</th><th class=\"num\">p50 ms</th><th class=\"num\">p99 ms</th>"
       "<th class=\"num\">max ms</th></tr>"_html;
  for (const EndpointFigures& e : d.endpoints)
    c << "<tr><td class=\"mono\">"_html << e.path << "</td><td class=\"num\">"_html << Grouped(e.requests)
      << "</td><td class=\"num\">"_html << Grouped(e.clientErrors) << "</td><td class=\"num\">"_html
      << Grouped(e.serverErrors) << "</td><td class=\"num\">"_html << Ms(e.p50Ms) << "</td><td class=\"num\">"_html
      << Ms(e.p99Ms) << "</td><td class=\"num\">"_html << Ms(e.maxMs) << "</td></tr>"_html;
  c << "</table></section><section class=\"panel\"><h2>Last minutes</h2><table><tr><th>Minute (UTC)</th>"
       "<th class=\"num\">Requests</th><th class=\"num\">4xx</th><th class=\"num\">5xx</th><th class=\"num\">p50 ms</th>"
       "<th class=\"num\">p99 ms</th></tr>"_html;
  // Shows at most ten minutes, starting from the end of the list. The end test comes first, so a
  // server with only four minutes of figures shows four rows.
  for (auto it = d.minutes.rbegin(); it != d.minutes.rend() && it - d.minutes.rbegin() < 10; ++it)
    c << "<tr><td>"_html << MinuteLabel(it->minute) << "</td><td class=\"num\">"_html << Grouped(it->requests)
      << "</td><td class=\"num\">"_html << Grouped(it->clientErrors) << "</td><td class=\"num\">"_html
      << Grouped(it->serverErrors) << "</td><td class=\"num\">"_html << Ms(it->p50Ms) << "</td><td class=\"num\">"_html
      << Ms(it->p99Ms) << "</td></tr>"_html;
  c << "</table></section><section class=\"panel\"><h2>Storage</h2><p>"_html << d.storage.where;
  // A negative size means there is no write-ahead log to report, so the phrase is left out; an
  // empty log still shows as "0 B".
  if (d.storage.walBytes >= 0) c << ", write-ahead log "_html << Bytes(d.storage.walBytes);
  c << "</p><table><tr><th>Table</th><th class=\"num\">Rows (about)</th><th class=\"num\">Size</th></tr>"_html;
  for (const TableFacts& t : d.storage.tables)
    c << "<tr><td class=\"mono\">"_html << t.name << "</td><td class=\"num\">"_html << Grouped(t.rows)
      << "</td><td class=\"num\">"_html << Bytes(t.bytes) << "</td></tr>"_html;
  c << "</table></section>"_html << ChartsScript(charts);
  return HtmlPage(200, "Health", "health", &op, c);
}

}  // namespace vq::server
