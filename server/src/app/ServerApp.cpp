/*
 * Builds a whole server in the constructor, each part from the ones before it: settings, race
 * limits, store, replay workers, the context the endpoints share, the router with its routes, and
 * last the bound listener. The console and its request statistics join only when the console
 * settings enable them. After that, run(), stop() and tls() simply pass to the listener.
 */
#include "app/ServerApp.h"

#include <spdlog/spdlog.h>

#include <sys/stat.h>

#include <fstream>

#include "admin/Console.h"
#include "admin/RequestStats.h"
#include "endpoints/AnalyticsEndpoints.h"
#include "endpoints/LoginRewardEndpoints.h"
#include "endpoints/ProfileEndpoints.h"
#include "endpoints/RankEndpoints.h"
#include "endpoints/ReplayEndpoints.h"
#include "endpoints/ReportEndpoints.h"
#include "endpoints/ServerContext.h"
#include "endpoints/TimeEndpoints.h"
#include "http/HttpServer.h"
#include "http/Router.h"
#include "replay/ReplayWorkers.h"
#include "store/OpenStore.h"

namespace vq::server {

// A configured speed wins and the catalogue is not read at all; without one, an empty bikesFile
// means the built-in path.
double TopSpeedFor(const ServerConfig& config, const std::string& bikesFile) {
  if (config.topSpeedKmh) return *config.topSpeedKmh;
  return TopSpeedFromCatalogue(bikesFile.empty() ? std::string(VELQUORA_DEFAULT_BIKES) : bikesFile);
}

namespace {

// The operator token is a secret: a settings file that every user of the machine can read gives it away.
void WarnIfTokenFileIsOpen(const std::string& path, const ConsoleSettings& console) {
  struct stat st {};
  if (path.empty() || console.token.empty() || stat(path.c_str(), &st) != 0) return;
  // Read permission for group or others is enough: mode 0640 warns, 0600 does not, and startup
  // goes on either way.
  if (st.st_mode & (S_IRGRP | S_IROTH))
    spdlog::warn("ServerApp {} holds admin_token and other users can read it; chmod 600 it", path);
}

}  // namespace

ServerApp::ServerApp(const ServerOptions& options, const Clock& clock, std::optional<ServerConfig> config)
    : options_(options) {
  // A config passed in wins over the file; with neither, the defaults stand.
  config_ = config ? std::move(*config) : options.configFile.empty() ? ServerConfig{} : ServerConfig::Load(options.configFile);
  // Looks at the token before the environment step below can change the console settings.
  WarnIfTokenFileIsOpen(options.configFile, config_.console);
  if (const std::string problem = ApplyConsoleEnvironment(config_.console); !problem.empty())
    throw std::runtime_error(problem);
  const RaceLimits limits{TopSpeedFor(config_, options.bikesFile), config_.physicsTolerance};
  store_ = OpenStore(options.dbUrl, options.dataDir);
  replays_ = std::make_unique<ReplayWorkers>(
      *store_, clock, ReplayWorkerOptions{options.replayBinary, options.replayWorkers, options.replaySeconds});
  ctx_ = std::make_unique<ServerContext>(ServerContext{*store_, config_, clock, limits, replays_.get()});

  router_ = std::make_unique<Router>(options.basePath);
  AddProfileEndpoints(*router_, *ctx_);
  AddReportEndpoints(*router_, *ctx_);
  AddRankEndpoints(*router_, *ctx_);
  AddReplayEndpoints(*router_, *ctx_);
  AddTimeEndpoints(*router_, *ctx_);
  AddLoginRewardEndpoints(*router_, *ctx_);
  AddAnalyticsEndpoints(*router_, *ctx_);
  if (config_.console.enabled()) {
    // The path list is taken after the game's routes are registered and before the console adds
    // its own.
    stats_ = std::make_unique<RequestStats>(router_->paths());
    console_ = std::make_unique<Console>(config_, clock, OpenConsoleStore(options.dbUrl, options.dataDir, *store_), *stats_,
                                         !options.certFile.empty());
    console_->addRoutes(*router_);
  }

  HttpOptions http;
  http.host = options.host;
  http.port = options.port;
  http.certFile = options.certFile;
  http.keyFile = options.keyFile;
  http.threads = config_.threads;
  http.maxBodyBytes = config_.maxBodyBytes;
  // Null when the console is off.
  http.stats = stats_.get();
  http_ = std::make_unique<HttpServer>(*router_, http);
  port_ = http_->bind();

  // Follows bind(), so the file holds the port bind() answered, not the one asked for.
  if (!options.portFile.empty()) {
    std::ofstream(options.portFile) << port_ << "\n";
  }
  spdlog::info("ServerApp listening on {}://{}:{}{} with the {} store, top speed {:.1f} km/h",
               tls() ? "https" : "http", options.host, port_, router_->basePath(), store_->kind(),
               limits.topSpeedKmh);
  if (console_) {
    std::string allowed;
    for (const std::string& a : config_.console.allow) allowed += (allowed.empty() ? "" : ", ") + a;
    spdlog::info("ServerApp console at /admin for {}", allowed);
  }
}

// Defined here, where the types the header only forward-declares are complete. Members go in
// reverse order of declaration, the listener before the router and the store after its users.
ServerApp::~ServerApp() = default;

bool ServerApp::tls() const { return http_->tls(); }

bool ServerApp::run() { return http_->run(); }

void ServerApp::stop() { http_->stop(); }

}  // namespace vq::server
