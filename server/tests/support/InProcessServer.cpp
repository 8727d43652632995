/*
 * Runs a ServerApp on a background thread of the test's own process, on a port the system picks.
 */
#include "support/InProcessServer.h"

namespace vq::server::testing {

InProcessServer::InProcessServer(const std::string& dbUrl, ServerConfig config, ServerOptions options) {
  options.host = "127.0.0.1";
  options.port = 0;
  if (options.dataDir.empty() || options.dataDir == ".") options.dataDir = dir_.path();
  dataDir_ = options.dataDir;
  options.dbUrl = dbUrl;
  app_ = std::make_unique<ServerApp>(options, clock_, std::move(config));
  thread_ = std::thread([this] { app_->run(); });
}

// Joining waits for run() to return, so stop() has to come first.
InProcessServer::~InProcessServer() {
  app_->stop();
  thread_.join();
}

}  // namespace vq::server::testing
