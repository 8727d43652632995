/*
 * Tests the component that plays a race by pressing its on-screen controls, against a fake race
 * that records the presses. The test and the fake share one State: the test changes phase, clock
 * or view between frames, the autopilot reads them through the fake on its next frame, and its
 * presses come back as lists and counters. Some presses change the phase in turn, which is how a
 * revive or an exit moves the race on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/race/autopilot/RaceAutopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

constexpr float DT = 1.0f / 60.0f;

/// A race that records which controls the autopilot touched.
struct FakeRace : AutopilotRace {
  // Kept apart from the fake because Setup takes ownership of the fake; through the shared pointer
  // the test can still reach what was recorded.
  struct State {
    Phase phase = Phase::Riding;
    float clock = 0;
    std::vector<std::string> presses;
    std::vector<float> steers;
    int throttleOn = 0, throttleOff = 0, nitroOn = 0, left = 0;
    bool gemsPay = true;
    AutopilotView view;
  };
  std::shared_ptr<State> s;
  explicit FakeRace(std::shared_ptr<State> st) : s(std::move(st)) {}

  bool Ready() const override { return true; }
  Phase phase() const override { return s->phase; }
  float RaceSeconds() const override { return s->clock; }
  void View(AutopilotView& out) const override { out = s->view; }
  void Steer(float v) override { s->steers.push_back(v); }
  void SteerUp() override { s->presses.push_back("SteerUp"); }
  // Counts calls, not frames, so a control that is pressed again while already held shows up as a
  // number above 1.
  void Throttle(bool on) override { (on ? s->throttleOn : s->throttleOff)++; }
  void Brake(bool) override {}
  void Wheelie(bool on) override { s->nitroOn += on ? 1 : 0; }
  // The phase stays Crashed, as if no ad came, so the autopilot has to run out its wait.
  void PressReviveButton() override { s->presses.push_back("ad"); }
  void PressReviveButtonGem() override {
    s->presses.push_back("gems");
    // When the gems don't pay, the phase stays Crashed and the autopilot needs another answer.
    if (s->gemsPay) s->phase = Phase::Riding;
  }
  void PressGiveupButton() override {
    s->presses.push_back("giveup");
    s->phase = Phase::Ended;
  }
  void PauseAndExit() override {
    s->presses.push_back("exit");
    s->phase = Phase::Ended;
  }
  AutopilotSummary Summary() const override {
    AutopilotSummary m;
    m.mode = "ENDLESS";
    m.distance = 5000;
    m.score = 1234;
    m.coins = 123;
    m.exp = 63;
    m.nearMisses = 3;
    m.nearMissPoints = 300;
    m.revives = 1;
    m.pass = 1;
    return m;
  }
  void Leave() override { s->left++; }
};

class RaceAutopilotTest : public test::EngineTest {
 protected:
  RaceAutopilot* Make(AutoplayRevive revive, float raceSeconds = -1) {
    // A new State for each call, so presses from an earlier case cannot leak into the next.
    st = std::make_shared<FakeRace::State>();
    st->view.vz = 60;
    st->view.speed = 90;
    st->view.powerShift = 100;
    st->view.laneX = {-1.75f, 1.75f};
    st->view.x = 1.75f;
    AutoplaySettings set;
    set.enabled = true;
    set.revive = revive;
    set.raceSeconds = raceSeconds;
    auto* a = GameObject::Create("Autopilot")->AddComponent<RaceAutopilot>();
    a->Setup(std::make_unique<FakeRace>(st), set, 5);
    return a;
  }
  std::shared_ptr<FakeRace::State> st;
};

TEST_F(RaceAutopilotTest, RidesThroughTheOnScreenControls) {
  Make(AutoplayRevive::Never);
  st->view.cars = {{1.75f, 120, 10}};  // a slow car ahead in the bike's lane
  Frames(5, DT);
  EXPECT_EQ(st->throttleOn, 1) << "the throttle is pressed once and held";
  EXPECT_EQ(st->nitroOn, 1) << "the nitro button too, with the line ahead clear";
  ASSERT_FALSE(st->steers.empty());
  EXPECT_LT(st->steers.front(), 0) << "steers out of the blocked lane";
  // The bike closes at 60 - 10 = 50 on cars 30 ahead, so about 0.6 s remain and there is no lane
  // to escape to.
  st->view.cars = {{1.75f, 30, 10}, {-1.75f, 30, 10}};  // both lanes blocked close ahead
  Frames(1, DT);
  EXPECT_EQ(st->throttleOff, 1) << "lets go of the throttle to brake";
}

TEST_F(RaceAutopilotTest, ReviveAnswers) {
  struct Case {
    AutoplayRevive revive;
    bool gemsPay;
    std::vector<std::string> presses;
  };
  const Case cases[] = {
      {AutoplayRevive::Never, true, {"giveup"}},
      {AutoplayRevive::Gems, true, {"gems"}},
      {AutoplayRevive::Gems, false, {"gems", "giveup"}},
      {AutoplayRevive::Ad, true, {"ad", "giveup"}},  // no ad arrives in the fake: give up after the wait
  };
  for (const auto& c : cases) {
    RaceAutopilot* a = Make(c.revive);
    st->gemsPay = c.gemsPay;
    // The autopilot first sees the race riding, so the crash reaches it as a change of phase.
    Frames(2, DT);
    st->phase = AutopilotRace::Phase::Crashed;
    // Half a second after the crash no button may be pressed yet; releasing the steering is
    // allowed.
    Frames(30, DT);
    EXPECT_TRUE(st->presses.empty() || st->presses.back() == "SteerUp") << "looks at the panel first";
    // Five more seconds cover the longest answers: gems refused and then giving up, or the wait
    // for an ad running out.
    Frames(300, DT);
    std::vector<std::string> buttons;
    for (auto& p : st->presses)
      if (p != "SteerUp") buttons.push_back(p);
    EXPECT_EQ(buttons, c.presses) << static_cast<int>(c.revive) << " " << c.gemsPay;
    // The phase can stay Crashed for hundreds of frames, and still only one crash is counted.
    EXPECT_EQ(a->crashes(), 1);
    // The old autopilot has to be gone before the next case, or two would run at once.
    Destroy(a->gameObject());
    Frames(1, DT);
  }
}

TEST_F(RaceAutopilotTest, LeavesAfterTheRaceSecondsAndLogsTheSummary) {
  RaceAutopilot* a = Make(AutoplayRevive::Never, 60);
  st->clock = 59.9f;
  Frames(3, DT);
  EXPECT_TRUE(st->presses.empty());
  // The limit is inclusive: nothing happens at 59.9 s, but at exactly 60 s the exit is pressed.
  st->clock = 60;
  Frames(1, DT);
  EXPECT_EQ(st->presses, std::vector<std::string>{"exit"});
  // The exit press set the phase to Ended; the summary follows on a later frame, once the
  // autopilot has seen that.
  Frames(1, DT);
  EXPECT_TRUE(a->summaryWritten());
  EXPECT_TRUE(Log::CapturedContains(
      "autoplay summary: mode ENDLESS, pass 1, distance 5000 m, score 1234, coins 123, experience 63, near misses "
      "3, crashes 0, revives 1, near-miss points 300"));
  EXPECT_EQ(st->left, 0);
  // A little over two seconds, during which the result panel stays up before the race is left.
  Frames(130, DT);
  EXPECT_EQ(st->left, 1) << "leaves once the result panel had its time";
}

}  // namespace
}  // namespace vq
