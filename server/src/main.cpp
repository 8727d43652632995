// velquora-server: serves the game's backend until SIGTERM or SIGINT, then finishes the requests in
// flight and exits 0. "velquora-server flagged" lists the players the plausibility checks flagged.
#include <pthread.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>

#include "app/AdminCommands.h"
#include "app/ServerApp.h"
#include "app/ServerOptions.h"
#include "store/OpenStore.h"

namespace {

using namespace vq::server;

int ListFlagged(const ServerOptions& o) {
  try {
    auto store = OpenStore(o.dbUrl, o.dataDir);
    ListFlaggedPlayers(*store, std::cout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velquora-server: %s\n", e.what());
    return 1;
  }
}

int Serve(const ServerOptions& o) {
  // Signals are taken by one thread only, so a request thread is never interrupted by them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  SystemClock clock;
  std::unique_ptr<ServerApp> app;
  try {
    app = std::make_unique<ServerApp>(o, clock);
  } catch (const std::exception& e) {
    spdlog::error("velquora-server: {}", e.what());
    return 1;
  }
  std::atomic<bool> over{false};
  std::thread waiter([&] {
    const timespec tick{0, 200 * 1000 * 1000};
    while (!over) {
      const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
      if (sig == SIGTERM || sig == SIGINT) {
        spdlog::info("velquora-server stopping on {}", sig == SIGTERM ? "SIGTERM" : "SIGINT");
        app->stop();
        return;
      }
    }
  });
  const bool ok = app->run();
  over = true;
  waiter.join();
  spdlog::info("velquora-server stopped");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedOptions parsed = ParseServerOptions(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  const ServerOptions& o = parsed.options;
  spdlog::set_default_logger(spdlog::stderr_color_mt("velquora-server"));
  spdlog::set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  spdlog::set_level(spdlog::level::from_str(o.logLevel));
  if (o.listFlagged) return ListFlagged(o);
  return Serve(o);
}
