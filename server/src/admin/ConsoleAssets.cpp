/*
 * Holds the console's style sheet and chart script as text compiled into the program, and reads
 * other files whole from disk. The two views point at static storage, so they stay valid for the
 * life of the process and callers may keep them without copying. The script and the style sheet
 * depend on each other and on the page's markup: class names, the "charts" element and the canvas
 * ids have to match what the views write.
 */
#include "admin/ConsoleAssets.h"

#include <fstream>
#include <sstream>

namespace vq::server {

std::string_view ConsoleCss() {
  // The raw string ends only at the closing parenthesis followed by css and a quote, so quotes and
  // parentheses inside need no escaping. Shared colours sit in the :root variables: changing --bad
  // recolours the .no text, the bad badge and the danger buttons together. The .chart box sets the
  // height that the script's charts fill, because they are drawn with maintainAspectRatio off.
  static constexpr std::string_view css = R"css(
:root { --ink: #1d2433; --muted: #5d6778; --line: #dfe3ea; --panel: #ffffff; --page: #f3f5f8;
  --accent: #1f6feb; --bad: #c62828; --bad-bg: #fdecea; --good: #1b7f3b; --good-bg: #e7f6ec; --warn-bg: #fff4d6; }
* { box-sizing: border-box; }
body { margin: 0; font: 14px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; color: var(--ink);
  background: var(--page); }
a { color: var(--accent); text-decoration: none; }
a:hover { text-decoration: underline; }
header.top { display: flex; align-items: center; gap: 24px; padding: 0 24px; height: 52px; background: #182030;
  color: #fff; }
header.top .brand { color: #fff; font-weight: 700; font-size: 16px; letter-spacing: .3px; }
header.top nav { display: flex; gap: 4px; flex: 1; }
header.top nav a { color: #c9d3e3; padding: 6px 12px; border-radius: 6px; }
header.top nav a.here, header.top nav a:hover { background: #2b3850; color: #fff; text-decoration: none; }
header.top form { display: flex; align-items: center; gap: 10px; color: #c9d3e3; margin: 0; }
main { max-width: 1280px; margin: 0 auto; padding: 20px 24px 48px; }
h1 { font-size: 22px; margin: 4px 0 16px; }
h2 { font-size: 16px; margin: 0 0 10px; }
section.panel { background: var(--panel); border: 1px solid var(--line); border-radius: 10px; padding: 16px 18px;
  margin-bottom: 18px; }
.cards { display: grid; grid-template-columns: repeat(auto-fill, minmax(170px, 1fr)); gap: 12px; margin-bottom: 18px; }
.card { background: var(--panel); border: 1px solid var(--line); border-radius: 10px; padding: 12px 14px; }
.card .n { font-size: 22px; font-weight: 700; }
.card .l { color: var(--muted); font-size: 12px; text-transform: uppercase; letter-spacing: .4px; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; padding: 6px 8px; border-bottom: 1px solid var(--line); vertical-align: top; }
th { color: var(--muted); font-weight: 600; font-size: 12px; text-transform: uppercase; letter-spacing: .3px; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; }
tr.flagged td { background: var(--bad-bg); }
.mono { font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: 12px; word-break: break-all; }
.muted { color: var(--muted); }
.badge { display: inline-block; padding: 1px 7px; border-radius: 10px; font-size: 12px; font-weight: 600; }
.badge.bad { background: var(--bad); color: #fff; }
.badge.good { background: var(--good-bg); color: var(--good); }
.badge.warn { background: var(--warn-bg); color: #8a5a00; }
.badge.plain { background: #e8ecf2; color: var(--muted); }
.ok { color: var(--good); font-weight: 600; }
.no { color: var(--bad); font-weight: 600; }
form.inline { display: inline; margin: 0; }
input[type=text], input[type=password], input[type=search] { font: inherit; padding: 7px 10px; border: 1px solid #c4cbd6;
  border-radius: 6px; min-width: 260px; }
button { font: inherit; padding: 6px 12px; border-radius: 6px; border: 1px solid #c4cbd6; background: #fff; cursor: pointer; }
button.primary { background: var(--accent); border-color: var(--accent); color: #fff; }
button.danger { border-color: var(--bad); color: var(--bad); }
button.small { padding: 2px 8px; font-size: 12px; }
.tabs { display: flex; flex-wrap: wrap; gap: 6px; margin-bottom: 12px; }
.tabs a { padding: 5px 12px; border: 1px solid var(--line); border-radius: 16px; background: #fff; }
.tabs a.here { background: var(--accent); border-color: var(--accent); color: #fff; }
.grid2 { display: grid; grid-template-columns: 1fr 1fr; gap: 18px; }
.chart { position: relative; height: 240px; }
.login { max-width: 380px; margin: 80px auto; }
.login label { display: block; margin: 12px 0 4px; font-weight: 600; }
.login input { width: 100%; }
.problem { background: var(--bad-bg); color: var(--bad); border-radius: 6px; padding: 8px 10px; margin: 10px 0; }
.pager { margin-top: 10px; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 4px 18px; margin: 0; }
dl.facts dt { color: var(--muted); }
dl.facts dd { margin: 0; }
@media (max-width: 900px) { .grid2 { grid-template-columns: 1fr; } }
)css";
  return css;
}

std::string_view ConsoleJs() {
  // The script runs once, so it must load after the "charts" element and the canvases exist;
  // otherwise it finds nothing and returns. Each described chart needs id, type, labels and
  // datasets, while stacked, yLabel and a dataset's axis are optional, the axis falling back to
  // "y". A chart without a canvas is skipped, yet data-charts-drawn still counts it, since the
  // number is the length of the list. That attribute is set last, so it appears only when no chart
  // threw an error.
  static constexpr std::string_view js = R"js("use strict";
// Draws each chart the page describes; without the chart library the tables below them still hold every figure.
(function () {
  var source = document.getElementById("charts");
  if (!source || typeof Chart === "undefined") return;
  var charts = JSON.parse(source.textContent);
  charts.forEach(function (c) {
    var canvas = document.getElementById(c.id);
    if (!canvas) return;
    new Chart(canvas, {
      type: c.type,
      data: {
        labels: c.labels,
        datasets: c.datasets.map(function (d) {
          return { label: d.label, data: d.data, backgroundColor: d.color, borderColor: d.color,
                   borderWidth: c.type === "line" ? 2 : 0, pointRadius: 0, tension: 0.2, yAxisID: d.axis || "y" };
        })
      },
      options: {
        responsive: true, maintainAspectRatio: false, animation: false,
        interaction: { mode: "index", intersect: false },
        plugins: { legend: { position: "bottom" } },
        scales: {
          x: { stacked: !!c.stacked, ticks: { maxRotation: 0, autoSkip: true } },
          y: { stacked: !!c.stacked, beginAtZero: true, title: { display: !!c.yLabel, text: c.yLabel || "" } }
        }
      }
    });
  });
  document.documentElement.setAttribute("data-charts-drawn", String(charts.length));
})();
)js";
  return js;
}

// An empty file and one that cannot be opened give the same result, so callers can test only for
// emptiness. Binary mode keeps the bytes as they are on disk, without newline translation.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  // Copies the whole stream buffer in one step. With nothing to copy this sets the fail bit on ss,
  // but str() still returns an empty string.
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace vq::server
