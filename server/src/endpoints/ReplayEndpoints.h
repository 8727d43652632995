// "/report_replay": the replay of a race the player reported, kept for the server to re-ride.
#pragma once
#include "endpoints/ServerContext.h"
#include "http/Router.h"

namespace vq::server {

/// The longest replay text taken: about forty minutes of race at the game's few kilobytes a minute.
inline constexpr size_t kMaxReplayBytes = 200 * 1024;

void AddReplayEndpoints(Router& router, const ServerContext& ctx);

}  // namespace vq::server
