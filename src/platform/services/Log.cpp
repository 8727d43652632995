/*
 * Builds the default spdlog logger and, on request, attaches an in-memory ring of recent lines to
 * it. The ring pointer is shared state: null means no capture is running, and the capture
 * functions and Init all consult it. Captured and CapturedContains read from a copy of the lines.
 */
#include "platform/services/Log.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace vq::Log {
namespace {
std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt>& ring() {
  static std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> r;
  return r;
}
}  // namespace

void Init(const std::string& dataDir, const std::string& level) {
  std::vector<spdlog::sink_ptr> sinks;
  sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  if (!dataDir.empty()) {
    try {
      std::filesystem::create_directories(dataDir);
      // The true empties the file of an earlier run on opening. If opening fails, logging goes on
      // without the file.
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(dataDir + "/velquora.log", true));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "log file unavailable: %s\n", e.what());
    }
  }
  // Carries a running capture over to the new logger.
  if (ring()) sinks.push_back(ring());
  auto logger = std::make_shared<spdlog::logger>("velquora", sinks.begin(), sinks.end());
  logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
  logger->set_level(spdlog::level::from_str(level));
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
}

void StartCapture() {
  if (!ring()) {
    // Holds 4096 lines; beyond that the oldest is overwritten.
    ring() = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
    ring()->set_pattern("%v");
    spdlog::default_logger()->sinks().push_back(ring());
  }
  // Only ever makes logging more detailed: info drops to debug, while trace stays.
  if (spdlog::default_logger()->level() > spdlog::level::debug) spdlog::set_level(spdlog::level::debug);
}

std::vector<std::string> Captured() { return ring() ? ring()->last_formatted() : std::vector<std::string>{}; }

bool CapturedContains(const std::string& text) {
  for (const auto& l : Captured())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void ClearCaptured() {
  if (!ring()) return;
  auto& sinks = spdlog::default_logger()->sinks();
  // The old ring must leave the logger, or it would go on receiving lines beside the new one.
  std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(ring()));
  ring().reset();
  StartCapture();
}

}  // namespace vq::Log
