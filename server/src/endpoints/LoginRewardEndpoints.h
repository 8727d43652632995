// "/loginreward": the daily cycle and the streak bonuses from the operator's table, with the player's
// standing as the server follows it from the claims booked in the ledger.
#pragma once
#include "endpoints/ServerContext.h"
#include "http/Router.h"

namespace vq::server {

void AddLoginRewardEndpoints(Router& router, const ServerContext& ctx);

}  // namespace vq::server
