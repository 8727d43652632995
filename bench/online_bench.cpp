// What the backend clients cost the game: a frame's main-thread time with no transfer and with two in
// flight (a server that never answers, as an upload lane and a leaderboard fetch would wait on it), the
// hand-over of one request, and how long a backlog of 100 ledger rows takes to drain at the uploader's
// pacing against a server on 127.0.0.1 (game seconds, and the real seconds of that run with frames
// unpaced but each transfer let finish before the next frame).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/online/BookingController.h"
#include "game/online/ProfileController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"

namespace {

using namespace vq;

struct DataDir {
  std::string path;
  DataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velquora-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
    Application::SetPersistentDataPath(path);
  }
  ~DataDir() {
    DBController::Shutdown();
    std::filesystem::remove_all(path);
  }
};

/// A port that takes connections into its queue and never answers them.
struct SilentPort {
  int fd = -1;
  int port = 0;
  SilentPort() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~SilentPort() { ::close(fd); }
};

/// Awaits transfers in routines, as the clients do.
class Waiter : public Component {
 public:
  void Wait(HttpTransfer t) { StartCoroutine(Run(std::move(t))); }

 private:
  Routine Run(HttpTransfer t) { co_await t; }
};

void BM_FrameWithTransfersInFlight(benchmark::State& state) {
  spdlog::set_level(spdlog::level::off);
  const int inFlight = static_cast<int>(state.range(0));
  Engine engine;
  SilentPort silent;
  HttpSettings patient;
  patient.connectTimeoutMs = patient.totalTimeoutMs = 600000;
  patient.lowSpeedSeconds = 600;
  Http::Configure(patient);
  auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
  for (int i = 0; i < inFlight; ++i)
    waiter->Wait(Http::Get("http://127.0.0.1:" + std::to_string(silent.port) + "/report_booking?uid=1"));
  for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
  if (Http::InFlight() != inFlight) state.SkipWithError("the transfers did not stay in flight");
  for (auto _ : state) engine.Step(1.0f / 60);
  state.counters["in_flight"] = Http::InFlight();
}
BENCHMARK(BM_FrameWithTransfersInFlight)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_HandOverOneGet(benchmark::State& state) {
  spdlog::set_level(spdlog::level::off);
  Engine engine;
  SilentPort silent;
  const std::string url = "http://127.0.0.1:" + std::to_string(silent.port) + "/time?uid=1";
  for (auto _ : state) {
    HttpTransfer t = Http::Get(url, {{"Authorization", "Bearer 0123456789abcdef"}});
    t.Cancel();
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_HandOverOneGet)->Unit(benchmark::kMicrosecond);

/// A backend that acknowledges every ledger row at once.
struct AckServer {
  httplib::Server server;
  std::thread thread;
  std::atomic<int64_t> next{1};
  int port = 0;
  AckServer() {
    server.Get("/velquora/report_booking", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ret":0,"id_in_server":)" + std::to_string(next++) + "}", "application/json");
    });
    server.Get(R"(/velquora/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ret":0})", "application/json");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~AckServer() {
    server.stop();
    thread.join();
  }
};

void BM_DrainHundredLedgerRows(benchmark::State& state) {
  spdlog::set_level(spdlog::level::off);
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    DataDir dir;
    AckServer server;
    RacingGameConfig::SetHomeUrl("http://127.0.0.1:" + std::to_string(server.port) + "/velquora");
    GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
    ProfileController::LoadLocalProfile();
    DataPlayer* player = DataPlayer::getInstance();
    player->setUid(7);
    player->setDeviceId(8);
    for (int i = 0; i < 100; ++i) player->AddCoin(1, BookingEventType::LEVEL_TRY, "");
    auto* up = GameObject::Create("BookingController")->AddComponent<BookingController>();
    (void)up;
    state.ResumeTiming();
    const auto began = std::chrono::steady_clock::now();
    int64_t left = 100;
    int frames = 0;
    // Each frame's transfer is let finish before the next frame, so the game seconds are the pacing alone
    // (plus a frame a reply); the real seconds add the round trips.
    while (left > 0 && frames < 60 * 1000) {
      engine->Step(1.0f / 60);
      ++frames;
      while (Http::InFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
      if (frames % 30 == 0) left = 100 - (server.next.load() - 1);
    }
    state.PauseTiming();
    state.counters["game_seconds"] = frames / 60.0;
    state.counters["real_seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.counters["rows_left"] = static_cast<double>(left);
    state.counters["rows_still_due"] = DataBooking::getInstance()->QueryOneForUpload() ? 1 : 0;
    engine.reset();
    RacingGameConfig::SetHomeUrl(RacingGameConfig::DEFAULT_HOME_URL);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DrainHundredLedgerRows)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
