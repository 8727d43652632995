// "/report_booking" and "/report_level": the ledger rows and race attempts the game uploads one at a
// time. A row sent again is stored once and answered with the same "id_in_server"; an implausible row
// is stored, answered and flagged, so the client never resends it for ever.
#pragma once
#include "endpoints/ServerContext.h"
#include "http/Router.h"

namespace vq::server {

void AddReportEndpoints(Router& router, const ServerContext& ctx);

/// The moment a client's backend-clock stamp stands for: the stamp when it is set and not ahead of the
/// server, otherwise the moment it was received.
int64_t StampOrNow(const std::string& stamp, int64_t now);

}  // namespace vq::server
