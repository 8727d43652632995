#include "endpoints/ReplayEndpoints.h"

#include <spdlog/spdlog.h>

#include "domain/WireTime.h"
#include "endpoints/Gate.h"
#include "http/ApiError.h"
#include "replay/ReplayWorkers.h"

namespace vq::server {

namespace {

/// "vqrN:" and base64: anything else is not a replay of this game, and is refused before it is kept.
bool LooksLikeReplay(const std::string& text) {
  const size_t colon = text.find(':');
  if (text.rfind("vqr", 0) != 0 || colon == std::string::npos || colon == 3 || colon + 1 == text.size()) return false;
  for (size_t i = 3; i < colon; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  for (size_t i = colon + 1; i < text.size(); ++i) {
    const char c = text[i];
    const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
    if (!base64) return false;
  }
  return true;
}

ApiResponse ReportReplay(const ServerContext& ctx, const ApiRequest& req) {
  // A form is what the protocol names, but the HTTP library takes url-encoded bodies of 8 KB at most,
  // under two minutes of race; longer replays come as the plain body with the fields in the query.
  const bool isForm = req.contentType.rfind("application/x-www-form-urlencoded", 0) == 0;
  if (!isForm && req.contentType.rfind("text/plain", 0) != 0)
    throw BadRequest("bad_content_type", "send the replay as text/plain (or a form of uid, local_id and replay)");
  const Params form = isForm ? Params::Parse(req.body, "form") : Params();
  const Params& fields = isForm ? form : req.query;
  const int64_t uid = fields.integer("uid", 1);
  const int64_t localId = fields.integer("local_id", 1);
  const std::string* replay = isForm ? form.find("replay") : &req.body;
  if (!replay || replay->empty()) throw BadRequest("missing_value", "\"replay\" is required");
  if (replay->size() > kMaxReplayBytes)
    throw ApiError(413, kRetTooLarge, "too_large", "a replay is at most " + std::to_string(kMaxReplayBytes) + " bytes");
  if (!LooksLikeReplay(*replay)) throw BadRequest("bad_value", "\"replay\" is not a replay of this game");

  auto tx = ctx.store.begin();
  EnterGate(*tx, ctx, req, uid, Access::Token);
  const auto levelId = tx->findLevel(uid, localId);
  if (!levelId) throw ApiError(404, kRetNotFound, "unknown_race", "report the race with /report_level first");
  ReplayRow row;
  row.levelId = *levelId;
  row.uid = uid;
  row.replay = *replay;
  row.received = FormatWireTime(ctx.clock.now());
  // A replay sent again (its reply was lost) stands as the first one was kept.
  const bool fresh = tx->insertReplay(row);
  const auto kept = tx->findReplay(*levelId);
  tx->commit();
  if (fresh && ctx.replays) ctx.replays->wake();
  return Ok({{"id_in_server", *levelId}, {"state", ReplayStateName(kept ? kept->state : ReplayState::Waiting)}});
}

}  // namespace

void AddReplayEndpoints(Router& router, const ServerContext& ctx) {
  router.post("/report_replay", [&ctx](const ApiRequest& r) { return ReportReplay(ctx, r); });
}

}  // namespace vq::server
