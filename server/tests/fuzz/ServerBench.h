// The server's endpoints in a fuzz harness, without sockets: the real router with every endpoint group
// over a real SQLite store in a scratch folder, a clock that stands still, no request limit, and one
// player logged in as the game's seeds name it (player 1, device 1), whose token rides on each request.
#pragma once
#include <memory>
#include <string>

#include "admin/Console.h"
#include "admin/RequestStats.h"
#include "app/ServerConfig.h"
#include "domain/Clock.h"
#include "endpoints/ServerContext.h"
#include "http/Router.h"
#include "store/Store.h"

namespace vq::server::fuzz {

class ServerBench {
 public:
  ServerBench();

  /// method path?query with the body, as the listener hands it over, with the player's token.
  ApiResponse Send(const std::string& method, const std::string& target, const std::string& body = "",
                   const std::string& contentType = "");
  /// The request as given (method, body, headers) to path?query, decoded as the listener decodes it.
  ApiResponse Dispatch(ApiRequest req, const std::string& target) const;
  /// Adds the operator console at /admin with this operator token.
  void AddConsole(const std::string& operatorToken);
  /// The reply as a JSON object (a reply written out as text is read back first).
  static nlohmann::json Body(const ApiResponse& r);
  /// Stops the harness unless the reply has the shape every reply has: 2xx with "ret" 0, or a refusal
  /// from the table (status, "ret", "error" and "message") that is not the server's own failure.
  static void CheckShape(const ApiResponse& r, const std::string& what);
  /// The player's token changed by a login the harness sent for it.
  void TakeLogin(const ApiResponse& r);

  std::string dataDir;
  ManualClock clock{1766570400};  // 2025-12-24 10:00:00 UTC
  ServerConfig config;
  std::unique_ptr<Store> store;
  std::unique_ptr<ServerContext> ctx;
  Router router;
  std::unique_ptr<RequestStats> stats;
  std::unique_ptr<Console> console;
  int64_t uid = 0;
  std::string token;
  /// The device identifier of the game that made the seeds.
  std::string did;
};

/// Query or form decoding of text: refused only as a bad request, else every key once, non-empty, every
/// key and value clean UTF-8, the same items again when encoded and decoded once more, and every typed
/// read either a value that agrees with the text or a bad request.
void CheckParams(const std::string& text, const char* what);

}  // namespace vq::server::fuzz
