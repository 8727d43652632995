#include "endpoints/TimeEndpoints.h"

#include "domain/WireTime.h"
#include "endpoints/Gate.h"

namespace vq::server {

void AddTimeEndpoints(Router& router, const ServerContext& ctx) {
  router.get("/time", [&ctx](const ApiRequest& req) {
    const int64_t uid = req.query.integerOr("uid", 0, 0);
    // Before its first login the game asks with uid 0; there is nobody to count or check yet.
    if (uid > 0 || req.authorization) {
      auto tx = ctx.store.begin();
      EnterGate(*tx, ctx, req, uid, Access::Open);
      tx->commit();
    }
    return Ok({{"time", FormatWireTime(ctx.clock.now())}});
  });
  router.get("/health", [&ctx](const ApiRequest&) {
    return Ok({{"status", "ok"}, {"store", ctx.store.kind()}, {"time", FormatWireTime(ctx.clock.now())}});
  });
}

}  // namespace vq::server
