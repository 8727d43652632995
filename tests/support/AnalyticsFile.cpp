/*
 * Collects analytics events from the rotated files and the current one into a single list,
 * skipping lines that are not JSON objects.
 */
#include "support/AnalyticsFile.h"

#include <filesystem>
#include <fstream>

#include "platform/services/Analytics.h"

namespace vq::test {

std::vector<nlohmann::json> AnalyticsEvents() {
  std::vector<nlohmann::json> out;
  AnalyticsService* s = AnalyticsService::Get();
  if (!s || s->eventFile().empty()) return out;
  s->Flush();
  const std::filesystem::path current(s->eventFile());
  std::vector<std::filesystem::path> files;
  // A higher number is an older file, so counting down from 9 and adding the current file last
  // keeps the events oldest first.
  for (int n = 9; n >= 1; --n) {
    const auto rotated = current.parent_path() / ("events." + std::to_string(n) + ".jsonl");
    if (std::filesystem::exists(rotated)) files.push_back(rotated);
  }
  files.push_back(current);
  for (const auto& f : files) {
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line)) {
      // With exceptions off, a broken line yields a discarded value, which is_object() rejects.
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object()) out.push_back(std::move(j));
    }
  }
  return out;
}

std::vector<nlohmann::json> AnalyticsEvents(const std::string& name) {
  std::vector<nlohmann::json> out;
  for (auto& e : AnalyticsEvents())
    if (e["name"] == name) out.push_back(e);
  return out;
}

}  // namespace vq::test
