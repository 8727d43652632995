/*
 * Carries one analytics batch at a time to the backend. Send either starts a transfer and keeps
 * the callback, or reports Failed at once; Poll later picks up the reply and hands its outcome to
 * that callback.
 */
#include "game/online/AnalyticsUploader.h"

#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/online/ProfileController.h"
#include "platform/services/Log.h"

namespace vq {

void BackendAnalyticsUploader::Send(const std::string& body, std::function<void(Outcome)> done) {
  DataPlayer* player = DataPlayer::getInstance();
  const ProfileController* profile = ProfileController::instance;
  // Without an account, or with a token this run's login may still replace, the backend would refuse.
  if (transfer_ || !profile || !profile->tokenCurrent() || player->getUid() <= 0 || player->getToken().empty()) {
    // Here the callback runs before Send returns, so the caller must be ready for that.
    done(Outcome::Failed);
    return;
  }
  const std::string url = RacingGameConfig::homeUrl() + "/analytics?uid=" + std::to_string(player->getUid());
  transfer_ = Http::PostJson(url, body, {{"Authorization", "Bearer " + player->getToken()}});
  done_ = std::move(done);
}

void BackendAnalyticsUploader::Poll() {
  if (!transfer_ || !transfer_->Ready()) return;
  const HttpReply reply = transfer_->Result();
  transfer_.reset();
  // The transfer and the callback are both cleared before the callback runs, so it may call Send
  // again for the next batch without finding this one in the way.
  auto done = std::move(done_);
  done_ = nullptr;
  const Outcome o = OutcomeOf(reply);
  if (o != Outcome::Delivered)
    Log::info("EventController: analytics upload {} ({})", o == Outcome::Refused ? "refused" : "failed",
              reply.ok() ? std::to_string(reply.status) : reply.error);
  if (done) done(o);
}

AnalyticsUploader::Outcome BackendAnalyticsUploader::OutcomeOf(const HttpReply& reply) {
  if (!reply.ok()) return Outcome::Failed;
  if (reply.status >= 200 && reply.status < 300) return Outcome::Delivered;
  if (reply.status == 400 || reply.status == 413) return Outcome::Refused;
  return Outcome::Failed;
}

}  // namespace vq
