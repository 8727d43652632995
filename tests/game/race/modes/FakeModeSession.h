// A scripted race for the mode handlers: state, clock, rider figures and a record of every call.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/race/modes/GameSingleMode.h"
#include "game/race/modes/ModeSession.h"

namespace vq::test {

// Plays the manager's side of a race for a mode handler. Setters store what the handler sends,
// getters return fields a test may write at will, and the Raise helpers fire the callbacks the
// handler registered. Some calls are logged in calls, in order; the others only leave their value
// in a field.
class FakeModeSession : public ModeSession {
 public:
  enum class State { PLAY, FINISH, OVER, END };

  int mode = ModeCode::ENDLESS;
  int way = 1;
  State state = State::PLAY;
  float score = 0;
  RaceReward reward;
  bool rewardSet = false;
  std::vector<std::pair<int, int>> gameEnds;  // (star, finishTime) passed to the manager's end
  std::vector<std::pair<int, int64_t>> achieves;
  std::vector<std::string> calls;
  // Keyed by handler, so each handler has at most one reaction of each kind: registering again
  // replaces the first, and erasing one that never registered does nothing.
  std::map<GameSingleMode*, std::function<void()>> revive, gameOver;
  bool trafficActive = true;
  bool timerVisible = true;
  std::string timerText;
  Color timerColor;
  bool lowSpeed = false;
  float lowSpeedTarget = 0;
  float finishLineZ = -1;
  float spawnZ = 0;
  float speed = 0, topSpeed = 200, riderDistance = 0;
  bool wrongWay = false;
  RaceTally tally;

  // Test helpers: what the manager and the rider would do.
  void RaiseGameOver() {
    // Runs over a copy because a reaction may register or remove handlers; erasing from the map
    // being walked would invalidate the loop's iterator.
    auto copy = gameOver;
    for (auto& [h, f] : copy) f();
  }
  void RaiseDoRevive() {
    auto copy = revive;
    for (auto& [h, f] : copy) f();
  }

  int Mode() const override { return mode; }
  int WayDireMode() const override { return way; }
  bool IsPlaying() const override { return state == State::PLAY; }
  void EnterFinish() override { state = State::FINISH; calls.push_back("EnterFinish"); }
  float TotalScore() const override { return score; }
  void SetTotalScore(float s) override { score = s; }
  // The flag tells a reward of zero from a reward that was never set.
  void SetReward(const RaceReward& r) override { reward = r; rewardSet = true; }
  void GameOver() override { state = State::OVER; calls.push_back("GameOver"); }
  // The state and the log entry come first, so a handler already sees the race as ended. The
  // revive map serves as the list of live handlers: one without a revive reaction is not told. The
  // loop walks the map itself, so a handler must stay registered until ModeGameEnd returns.
  void GameEnd(int star) override {
    state = State::END;
    calls.push_back("GameEnd " + std::to_string(star));
    for (auto& [h, f] : revive) h->ModeGameEnd(star);
  }
  // Kept out of calls, so after an end the last entry there is still the GameEnd line.
  void FinishGameEnd(int star, int finishTimeMs) override { gameEnds.emplace_back(star, finishTimeMs); }
  void DoReviveBike() override { state = State::PLAY; calls.push_back("DoReviveBike"); }
  void AddReviveReaction(GameSingleMode* h, std::function<void()> f) override { revive[h] = std::move(f); }
  void RemoveReviveReaction(GameSingleMode* h) override { revive.erase(h); }
  void SubscribeGameOver(GameSingleMode* h, std::function<void()> f) override { gameOver[h] = std::move(f); }
  void UnsubscribeGameOver(GameSingleMode* h) override { gameOver.erase(h); }
  void SetTrafficSpawnerActive(bool a) override { trafficActive = a; }
  void DisableBikeControl() override { calls.push_back("DisableBikeControl"); }
  void FreezeRiderAndTraffic() override { calls.push_back("Freeze"); }
  float SpawnPointZ() const override { return spawnZ; }
  void CreateFinishLine(float z) override { finishLineZ = z; }
  void SetTimerVisible(bool v) override { timerVisible = v; }
  void SetTimerText(const std::string& t) override { timerText = t; }
  void SetTimerColor(Color c) override { timerColor = c; }
  void SetLowSpeedWarning(bool s) override { lowSpeed = s; }
  void SetLowSpeedTarget(float kmh) override { lowSpeedTarget = kmh; }
  void UseFreeModeHud() override { calls.push_back("UseFreeModeHud"); }
  void PostAchieve(int type, int64_t value) override { achieves.emplace_back(type, value); }
  float BikeSpeed() const override { return speed; }
  float BikeTopSpeed() const override { return topSpeed; }
  float RiderDistance() const override { return riderDistance; }
  bool RiderWrongWay() const override { return wrongWay; }
  RaceTally Tally() const override { return tally; }
  // Adds to the same tally that Tally returns, so the seconds a handler reports come back to it in
  // its next reading.
  void AddWrongWaySeconds(float s) override { tally.wrongWayTotal += s; }
};

}  // namespace vq::test
