// Sends the analytics service's batches to the backend ("/analytics?uid=", a JSON array, the device's
// token as a bearer header) once the player has an account and this run's login has settled. A 2xx reply
// delivered the batch (events it names as rejected will never be taken); a malformed-request or too-large
// reply refuses it whole; anything else (no network, no login yet, a token the backend no longer knows,
// too many requests, the backend unwell) is tried again later.
#pragma once
#include <functional>
#include <optional>

#include "platform/services/Analytics.h"
#include "platform/services/Http.h"

namespace vq {

class BackendAnalyticsUploader : public AnalyticsUploader {
 public:
  void Send(const std::string& body, std::function<void(Outcome)> done) override;
  /// Takes a finished reply; the owner calls it every frame.
  void Poll();
  /// The outcome an HTTP reply means.
  static Outcome OutcomeOf(const HttpReply& reply);

 private:
  std::optional<HttpTransfer> transfer_;
  std::function<void(Outcome)> done_;
};

}  // namespace vq
