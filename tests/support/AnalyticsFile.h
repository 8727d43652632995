// Reads back what the analytics service kept: every event line of the test's data directory, oldest
// first, after the service's writer has caught up.
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vq::test {

std::vector<nlohmann::json> AnalyticsEvents();
/// The events of that name, in order.
std::vector<nlohmann::json> AnalyticsEvents(const std::string& name);

}  // namespace vq::test
