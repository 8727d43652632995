/*
 * Runs the game against a fresh fake backend for each test and measures when its requests arrive.
 * Lockstep steps a frame, waits in real time for open transfers, then stamps new server requests
 * with the game time; Arrivals and Gaps read those stamps. Run does neither, so requests made
 * during it are stamped only by a later Lockstep frame, with that frame's time.
 */
#include "OnlineTest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/online/ProfileController.h"
#include "game/online/TimeManager.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

// Gives up after 10 s of real time without failing the test, so a stuck transfer cannot hang it.
void WaitForTransfers() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

void OnlineTest::SetUp() {
  EngineTest::SetUp();
  DBController::Shutdown();
  TimeManager::getInstance()->Reset();
  GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  backend = std::make_unique<FakeBackend>();
  RacingGameConfig::SetHomeUrl(backend->base());
  HttpSettings s;
  s.connectTimeoutMs = 2000;
  s.totalTimeoutMs = 3000;
  Http::Configure(s);
  ProfileController::LoadLocalProfile();
}

void OnlineTest::TearDown() {
  engine.reset();  // routines and transfers go first
  backend.reset();
  DBController::Shutdown();
  TimeManager::getInstance()->Reset();
  RacingGameConfig::SetHomeUrl(RacingGameConfig::DEFAULT_HOME_URL);
  EngineTest::TearDown();
}

void OnlineTest::Lockstep(float seconds, float dt) {
  // Rounded to the nearest frame: 0.3 s at 0.016 s is 18.75, so 19 frames run.
  const long frames = std::lround(seconds / dt);
  for (long i = 0; i < frames; ++i) {
    engine->Step(dt);
    WaitForTransfers();
    NoteArrivals();
  }
}

int OnlineTest::Run(float seconds, float dt) {
  int busyFrames = 0;
  const long frames = std::lround(seconds / dt);
  for (long i = 0; i < frames; ++i) {
    const auto began = std::chrono::steady_clock::now();
    engine->Step(dt);
    longestFrameMs = std::max(longestFrameMs,
                              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    if (Http::InFlight() > 0) {
      ++busyFrames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return busyFrames;
}

void OnlineTest::LogIn(int64_t uid, int64_t deviceId, const std::string& token) {
  DataPlayer* p = DataPlayer::getInstance();
  p->setUid(uid);
  p->setDeviceId(deviceId);
  p->setToken(token);
  // The backend must know the same uid, device id and token that the player now sends.
  backend->AddPlayer(uid, deviceId, token);
  DataBooking::getInstance()->UpdateUidAndDeviceId(uid, deviceId);
}

void OnlineTest::Restart() {
  // The backend is kept, so its requests and players outlast the restart.
  DBController::Shutdown();
  ProfileController::LoadLocalProfile();
}

void OnlineTest::NoteArrivals() {
  const auto all = backend->server.requests();
  // The server's list holds earlier requests too; seen_ marks where the last call stopped, so none
  // is stamped twice.
  for (; seen_ < all.size(); ++seen_) arrivals_.emplace_back(all[seen_].path, Time::timeAsDouble());
}

std::vector<double> OnlineTest::Arrivals(const std::string& p) const {
  std::vector<double> out;
  for (const auto& [path, t] : arrivals_)
    if (path == "/velquora" + p) out.push_back(t);
  return out;
}

std::vector<double> OnlineTest::Gaps(const std::string& p) const {
  const auto a = Arrivals(p);
  std::vector<double> out;
  for (size_t i = 1; i < a.size(); ++i) out.push_back(a[i] - a[i - 1]);
  return out;
}

size_t OnlineTest::Requests(const std::string& p) const { return backend->server.requestsTo("/velquora" + p).size(); }

}  // namespace vq::test
