#include "app/ServerApp.h"

#include <spdlog/spdlog.h>

#include <fstream>

#include "endpoints/AnalyticsEndpoints.h"
#include "endpoints/LoginRewardEndpoints.h"
#include "endpoints/ProfileEndpoints.h"
#include "endpoints/RankEndpoints.h"
#include "endpoints/ReportEndpoints.h"
#include "endpoints/ServerContext.h"
#include "endpoints/TimeEndpoints.h"
#include "http/HttpServer.h"
#include "http/Router.h"
#include "store/OpenStore.h"

namespace vq::server {

double TopSpeedFor(const ServerConfig& config, const std::string& bikesFile) {
  if (config.topSpeedKmh) return *config.topSpeedKmh;
  return TopSpeedFromCatalogue(bikesFile.empty() ? std::string(VELQUORA_DEFAULT_BIKES) : bikesFile);
}

ServerApp::ServerApp(const ServerOptions& options, const Clock& clock, std::optional<ServerConfig> config)
    : options_(options) {
  config_ = config ? std::move(*config) : options.configFile.empty() ? ServerConfig{} : ServerConfig::Load(options.configFile);
  const RaceLimits limits{TopSpeedFor(config_, options.bikesFile), config_.physicsTolerance};
  store_ = OpenStore(options.dbUrl, options.dataDir);
  ctx_ = std::make_unique<ServerContext>(ServerContext{*store_, config_, clock, limits});

  router_ = std::make_unique<Router>(options.basePath);
  AddProfileEndpoints(*router_, *ctx_);
  AddReportEndpoints(*router_, *ctx_);
  AddRankEndpoints(*router_, *ctx_);
  AddTimeEndpoints(*router_, *ctx_);
  AddLoginRewardEndpoints(*router_, *ctx_);
  AddAnalyticsEndpoints(*router_, *ctx_);

  HttpOptions http;
  http.host = options.host;
  http.port = options.port;
  http.certFile = options.certFile;
  http.keyFile = options.keyFile;
  http.threads = config_.threads;
  http.maxBodyBytes = config_.maxBodyBytes;
  http_ = std::make_unique<HttpServer>(*router_, http);
  port_ = http_->bind();

  if (!options.portFile.empty()) {
    std::ofstream(options.portFile) << port_ << "\n";
  }
  spdlog::info("ServerApp listening on {}://{}:{}{} with the {} store, top speed {:.1f} km/h",
               tls() ? "https" : "http", options.host, port_, router_->basePath(), store_->kind(),
               limits.topSpeedKmh);
}

ServerApp::~ServerApp() = default;

bool ServerApp::tls() const { return http_->tls(); }

bool ServerApp::run() { return http_->run(); }

void ServerApp::stop() { http_->stop(); }

}  // namespace vq::server
