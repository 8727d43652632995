// A data directory with the catalogue and the local profile loaded on a real database file, and a fake
// backend on 127.0.0.1 that the game is pointed at. Frames either run in lockstep with the network
// (each transfer done before the next frame, so every wait is measured exactly in game time) or freely.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeBackend.h"
#include "game/online/OnlineAnalytics.h"
#include "platform/core/GameObject.h"
#include "platform/services/Http.h"
#include "support/TestSupport.h"

namespace vq::test {

/// Keeps the analytics reports a client sends.
class RecordingAnalytics : public OnlineAnalytics {
 public:
  void loginFail(const std::string& kind) override { fails.push_back(kind); }
  std::vector<std::string> fails;
};

class OnlineTest : public EngineTest {
 protected:
  static constexpr float DT = 0.016f;  // 16 ms a frame, exactly what the lanes count

  void SetUp() override;
  void TearDown() override;

  /// Steps frames for seconds of game time; after each frame waits (in real time) until every transfer
  /// has finished, so a reply is read on the frame after its request was sent.
  void Lockstep(float seconds, float dt = DT);
  /// Steps frames for seconds of game time without waiting for the network (a millisecond of real time
  /// between frames while a transfer runs). Answers how many frames ran while one was in flight.
  int Run(float seconds, float dt = DT);
  /// Lockstep until pred holds or seconds of game time have passed; whether it held.
  template <class F>
  bool LockstepUntil(F pred, float seconds, float dt = DT) {
    const long frames = static_cast<long>(seconds / dt);
    for (long i = 0; i < frames; ++i) {
      if (pred()) return true;
      Lockstep(dt, dt);
    }
    return pred();
  }

  template <class T>
  T* Make(const char* name) {
    return GameObject::Create(name)->AddComponent<T>();
  }

  /// Gives the player the identity and token a login would have left, known to the backend.
  void LogIn(int64_t uid = 77, int64_t deviceId = 88, const std::string& token = "tok-preset");
  /// Closes the database and opens it again as a new start of the game would.
  void Restart();
  /// Server requests whose path is base path + p.
  size_t Requests(const std::string& p) const;
  /// Game times (seconds) of the frames in which requests to base path + p reached the server, as
  /// seen by Lockstep.
  std::vector<double> Arrivals(const std::string& p) const;
  /// The gaps between those times.
  std::vector<double> Gaps(const std::string& p) const;

  std::unique_ptr<FakeBackend> backend;
  /// The longest frame Run has stepped, in real milliseconds (reported, never asserted).
  double longestFrameMs = 0;

 private:
  void NoteArrivals();
  std::vector<std::pair<std::string, double>> arrivals_;
  size_t seen_ = 0;
};

}  // namespace vq::test
