// "/time", the server's clock for the game's ledger stamps and daily rewards, and "/health" for load
// balancers and operators (it answers from the process alone, without the store).
#pragma once
#include "endpoints/ServerContext.h"
#include "http/Router.h"

namespace vq::server {

void AddTimeEndpoints(Router& router, const ServerContext& ctx);

}  // namespace vq::server
