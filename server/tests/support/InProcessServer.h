// The server in the test's own process, on a real loopback socket, with a clock the test moves. The
// store is a PostgreSQL database when a URI is given, else SQLite in options.dataDir (or a fresh directory).
#pragma once
#include <memory>
#include <string>
#include <thread>

#include "app/ServerApp.h"
#include "support/TempDir.h"
#include "support/TestClient.h"

namespace vq::server::testing {

/// 2024-03-01 12:00:00 UTC: where the tests' clocks start.
inline constexpr int64_t kTestEpoch = 1709294400;

class InProcessServer {
 public:
  explicit InProcessServer(const std::string& dbUrl = {}, ServerConfig config = {}, ServerOptions options = {});
  ~InProcessServer();

  int port() const { return app_->port(); }
  ServerApp& app() { return *app_; }
  Store& store() { return app_->store(); }
  ManualClock& clock() { return clock_; }
  const std::string& dataDir() const { return dataDir_; }
  TestClient client() const { return TestClient("127.0.0.1", app_->port()); }

 private:
  TempDir dir_{"vq-server-data"};
  std::string dataDir_;
  ManualClock clock_{kTestEpoch};
  std::unique_ptr<ServerApp> app_;
  std::thread thread_;
};

}  // namespace vq::server::testing
