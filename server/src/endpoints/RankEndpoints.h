// "/queryrank": one board per race mode and period of whole server days, each player once with their
// best, players flagged for implausible rows left out.
#pragma once
#include "endpoints/ServerContext.h"
#include "http/Router.h"

namespace vq::server {

void AddRankEndpoints(Router& router, const ServerContext& ctx);

}  // namespace vq::server
