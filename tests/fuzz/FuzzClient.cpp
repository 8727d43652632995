#include "FuzzClient.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include <spdlog/sinks/base_sink.h>

#include "FuzzSupport.h"
#include "game/config/RacingGameConfig.h"
#include "game/online/ProfileController.h"
#include "platform/services/Application.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq::fuzz {
namespace {

// The lines logged since the harness last took them (the engine's capture ring is too costly to clear
// once an input).
class LineSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> l(mutex_);
    return std::exchange(lines_, {});
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& m) override { lines_.emplace_back(m.payload.data(), m.payload.size()); }
  void flush_() override {}

 private:
  std::vector<std::string> lines_;
};

const std::shared_ptr<LineSink>& Lines() {
  static const auto sink = std::make_shared<LineSink>();
  return sink;
}

Routine Awaited(Routine r, bool* done) {
  co_await std::move(r);
  *done = true;
}

}  // namespace

ClientBench::ClientBench() {
  // Lines are kept for the harness to read, none printed: millions of inputs each log a few.
  spdlog::default_logger()->sinks().clear();
  spdlog::default_logger()->sinks().push_back(Lines());
  spdlog::set_level(spdlog::level::debug);
  engine = std::make_unique<Engine>();
  engine->random().Seed(1);
  const std::string dir = ScratchFolder() + "/client";
  std::filesystem::create_directories(dir);
  Application::SetPersistentDataPath(dir);
  Application::SetHeadless(true);
  Prefs::Open(dir);
  GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  if (!RacingGameConfig::SetHomeUrl(server.base() + "/velquora")) Fail("the loopback backend address is refused");
  HttpSettings s;
  s.connectTimeoutMs = 2000;
  s.totalTimeoutMs = 5000;
  Http::Configure(s);
  ProfileController::LoadLocalProfile();
}

ClientBench::~ClientBench() { engine.reset(); }

void ClientBench::Run(Component* host, Routine r, const std::string& body) {
  server.SetReply(body);
  bool done = false;
  host->StartCoroutine(Awaited(std::move(r), &done));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  // Frames run in lockstep with the network, as in the game with a quick backend: each transfer is in
  // before the next frame, whose routines take its reply; the transfers a reply starts are waited for too.
  for (int quiet = 0; quiet < 2 && std::chrono::steady_clock::now() < until;) {
    while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    engine->Step(1.0f / 60.0f);
    if (Http::InFlight() > 0)
      quiet = 0;
    else if (done)
      ++quiet;
  }
  if (!done) Fail("a client's routine did not finish on a reply");
  host->StopAllCoroutines();
}

std::vector<std::string> ClientBench::TakeLog() {
  return Lines()->Take();
}

}  // namespace vq::fuzz
