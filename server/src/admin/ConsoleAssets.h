// The console's own style sheet and chart script, served from the process; the chart library itself is
// Debian's libjs-chart.js, read from its installed path at start.
#pragma once
#include <string>
#include <string_view>

namespace vq::server {

std::string_view ConsoleCss();
/// Draws the charts a page describes in its <script type="application/json" id="charts"> element.
std::string_view ConsoleJs();
/// The file's bytes, or empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace vq::server
