// Short English log lines to stderr and to a file in the data directory, through spdlog.
#pragma once
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace vq::Log {

/// Sets up stderr (and, with a directory, "velquora.log" in it) at the given level name
/// ("trace", "debug", "info", "warn", "error", "off").
void Init(const std::string& dataDir, const std::string& level);
/// Keeps the last lines in memory for tests to read back.
void StartCapture();
std::vector<std::string> Captured();
bool CapturedContains(const std::string& text);
void ClearCaptured();

template <class... A> void trace(spdlog::format_string_t<A...> f, A&&... a) { spdlog::trace(f, std::forward<A>(a)...); }
template <class... A> void debug(spdlog::format_string_t<A...> f, A&&... a) { spdlog::debug(f, std::forward<A>(a)...); }
template <class... A> void info(spdlog::format_string_t<A...> f, A&&... a) { spdlog::info(f, std::forward<A>(a)...); }
template <class... A> void warn(spdlog::format_string_t<A...> f, A&&... a) { spdlog::warn(f, std::forward<A>(a)...); }
template <class... A> void error(spdlog::format_string_t<A...> f, A&&... a) { spdlog::error(f, std::forward<A>(a)...); }
inline void line(const std::string& s) { spdlog::info("{}", s); }

}  // namespace vq::Log
