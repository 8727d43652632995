// One server process: settings, store, endpoints and listener put together. main() runs it until
// SIGTERM; tests run it in a thread with a clock of their own.
#pragma once
#include <memory>
#include <optional>

#include "app/ServerConfig.h"
#include "app/ServerOptions.h"
#include "domain/Clock.h"
#include "store/Store.h"

namespace vq::server {

class Console;
class HttpServer;
class RequestStats;
class ReplayWorkers;
class Router;
struct ServerContext;

class ServerApp {
 public:
  /// Loads the settings (from options.configFile unless `config` is given), opens the store and binds the
  /// listener; throws std::runtime_error with a sentence for the operator when any of it fails.
  ServerApp(const ServerOptions& options, const Clock& clock, std::optional<ServerConfig> config = std::nullopt);
  ~ServerApp();

  int port() const { return port_; }
  bool tls() const;
  Store& store() { return *store_; }
  const ServerConfig& config() const { return config_; }

  /// Serves until stop(); false when the listener failed.
  bool run();
  /// From any thread: stops accepting, finishes the requests in flight, and returns once run() is over.
  void stop();

 private:
  ServerOptions options_;
  ServerConfig config_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<ReplayWorkers> replays_;
  std::unique_ptr<ServerContext> ctx_;
  std::unique_ptr<Router> router_;
  std::unique_ptr<RequestStats> stats_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<HttpServer> http_;
  int port_ = 0;
};

/// The top speed the race checks use: the setting, else the bike catalogue's fastest bike.
double TopSpeedFor(const ServerConfig& config, const std::string& bikesFile);

}  // namespace vq::server
