// "/analytics": the game's analytics events in batches, a JSON array POSTed with the device token.
// Events that carry the client's sequence number "id" are stored once however often they are sent.
#pragma once
#include "endpoints/ServerContext.h"
#include "http/Router.h"

namespace vq::server {

void AddAnalyticsEndpoints(Router& router, const ServerContext& ctx);

inline constexpr size_t kMaxAnalyticsBatch = 500;

/// Why one event of a batch cannot be stored, or empty when it can.
std::string AnalyticsEventProblem(const nlohmann::json& event);

}  // namespace vq::server
