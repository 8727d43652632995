/*
 * Tests the race's panels without a scene: the result figures, the pause menu, the result panel
 * with its doubled reward, and the revive panel. The panels reach the rest of the game through
 * hooks, so each test fills in lambdas that count calls or hand back chosen values. Those lambdas
 * hold references to the test's locals, which therefore have to outlive the panel or be unhooked
 * first. Real and game time are told apart by stopping the time scale and running frames on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/race/hud/HudFormat.h"
#include "game/race/panels/GameOverPanel.h"
#include "game/race/panels/PauseMenu.h"
#include "game/race/panels/ResultLines.h"
#include "game/race/panels/RevivePanelSingle.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

constexpr float DT = 1.0f / 60.0f;

TEST(ResultLines, FormatsEveryFigure) {
  const RaceReward r{104, 3, 20, 1, 128, 66};
  // The score and the distance are cut to whole numbers, though the distance is still printed with
  // a decimal: 5231.8 becomes 5231.0. Coins come from the reward as given and are not worked out
  // again from the distance.
  const ResultLines l = BuildResultLines(8765.9f, 5231.8f, 350, 3, 40.25f, 12.34f, r);
  EXPECT_EQ(l.totalScore, "8765");
  EXPECT_EQ(l.totalDistance, "5231.0");
  EXPECT_EQ(l.totalNearMiss, "350");
  EXPECT_EQ(l.nearMissCount, "3");
  EXPECT_EQ(l.totalOverspeed, "40.3");  // halves round away from zero
  EXPECT_EQ(l.totalOppositeDirection, "12.3");
  EXPECT_EQ(l.totalDistanceMoney, "104");
  EXPECT_EQ(l.totalNearMissMoney, "3");
  EXPECT_EQ(l.totalOverspeedMoney, "20");
  EXPECT_EQ(l.totalOppositeDirectionMoney, "1");
  EXPECT_EQ(l.totalMoney, "128");
  EXPECT_EQ(l.expAdd, "+66");
}

TEST(ResultLines, AGoalRaceLeftEarlyShowsNoScore) {
  // The goal modes set a score of -1 when a race is left before the goal, and here it turns into
  // the no-score text instead of being printed.
  const ResultLines l = BuildResultLines(-1, 812.4f, 0, 0, 0, 0, RaceReward{});
  EXPECT_EQ(l.totalScore, NO_SCORE);
  EXPECT_EQ(l.totalDistance, "812.0");
  EXPECT_EQ(l.nearMissCount, "0");
}

TEST(ResultLines, DoubleRewardRange) {
  // Offered from 1 to 1499 coins; the pairs sit on both edges of that range.
  const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {123, true}, {1499, true}, {1500, false}, {-5, false}};
  for (auto [coins, offered] : cases) EXPECT_EQ(DoubleRewardOffered(coins), offered) << coins;
}

class PanelsTest : public test::EngineTest {};

// What the pause menu's hooks did. The hooks write here by reference, so a record must live as
// long as its menu can still call them.
struct PauseRecord {
  int shakeStops = 0, shakeStarts = 0, enginePauses = 0, engineResumes = 0, bannerShows = 0, bannerHides = 0;
  std::vector<int> ends;
};

// Builds a pause menu whose hooks write into rec. With back set, backFlag must point to a flag
// that outlives the menu's frames; without it the backPressed hook stays empty, and the menu has
// to cope with that.
PauseMenu* MakePause(PauseRecord& rec, bool back = false, bool* backFlag = nullptr) {
  GameObject* root = GameObject::Create("PauseRoot");
  GameObject* menu = GameObject::Create("Menu", root->transform());
  menu->SetActive(false);
  // The component sits on the root and not on the menu it shows, so it still gets frames, and sees
  // the back key, while the menu is hidden.
  auto* p = root->AddComponent<PauseMenu>();
  p->pauseMenu = menu;
  p->hooks.hasCamShake = [] { return true; };
  p->hooks.stopCamShake = [&] { ++rec.shakeStops; };
  p->hooks.startCamShake = [&] { ++rec.shakeStarts; };
  p->hooks.pauseEngineSound = [&] { ++rec.enginePauses; };
  p->hooks.resumeEngineSound = [&] { ++rec.engineResumes; };
  p->hooks.showBanner = [&] { ++rec.bannerShows; };
  p->hooks.hideBanner = [&] { ++rec.bannerHides; };
  p->hooks.gameEnd = [&](int star) { rec.ends.push_back(star); };
  // Captures the pointer by value, since the parameter itself is gone once this function returns.
  if (back) p->hooks.backPressed = [backFlag] { return *backFlag; };
  return p;
}

TEST_F(PanelsTest, PauseAndResumeEffects) {
  // Both settings must stop the shake on pause; only the stored 3 may start it again on resume.
  for (int vibrate : {3, 0}) {
    Prefs::SetInt("Vibrate", vibrate);
    PauseRecord rec;
    PauseMenu* p = MakePause(rec);
    Frames(1, DT);
    p->Pause();
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(p->pauseMenu->activeSelf());
    EXPECT_EQ(rec.shakeStops, 1);
    EXPECT_EQ(rec.enginePauses, 1);
    EXPECT_EQ(rec.bannerShows, 1);
    p->Resume();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(p->pauseMenu->activeSelf());
    EXPECT_EQ(rec.shakeStarts, vibrate == 3 ? 1 : 0) << "vibration off leaves the shake off";
    EXPECT_EQ(rec.engineResumes, 1);
    EXPECT_EQ(rec.bannerHides, 1);
    // The hooks refer to this pass's record, so the menu has to be gone before the loop body ends.
    Destroy(p->gameObject());
    Frames(1, DT);
  }
}

TEST_F(PanelsTest, BackKeyPausesAndExitEndsAsLeftEarly) {
  PauseRecord rec;
  bool back = false;
  PauseMenu* p = MakePause(rec, true, &back);
  Frames(2, DT);
  EXPECT_FALSE(p->paused());
  back = true;
  Frames(1, DT);
  // Released after a single frame, so the 30 frames below run with no key pressed and test only
  // the stopped clock.
  back = false;
  EXPECT_TRUE(p->paused());
  EXPECT_EQ(Time::timeScale(), 0);
  const float gameTime = Time::time();
  Frames(30, DT);
  EXPECT_FLOAT_EQ(Time::time(), gameTime) << "game time stands while paused";
  p->Exit();
  // The exit reports exactly one end, as a race left early, and the goal modes then score it -1.
  EXPECT_EQ(rec.ends, std::vector<int>{EndKind::END_QUIT_EARLY});
  EXPECT_FALSE(p->pauseMenu->activeSelf());
  p->hooks = {};  // they write into this test's locals; the menu outlives them until tear-down
}

TEST_F(PanelsTest, SettingsFromThePauseMenu) {
  Prefs::SetFloat("SteerSpeed", 3.7f);
  PauseRecord rec;
  PauseMenu* p = MakePause(rec);
  std::string valueText;
  float slider = -1, bikeSteer = -1;
  int keyboardSets = 0;
  p->hooks.setSteerValueText = [&](const std::string& t) { valueText = t; };
  p->hooks.setSteerSlider = [&](float v) { slider = v; };
  p->hooks.setBikeSteerSpeed = [&](float v) { bikeSteer = v; };
  p->hooks.setInputKeyboard = [&](bool) { ++keyboardSets; };
  // The stored speed is shown in the first frame, so the hooks have to be in place before it.
  Frames(1, DT);
  EXPECT_FLOAT_EQ(slider, 3.7f);
  EXPECT_EQ(valueText, "3.7");
  p->SetSteerSpeed(4.5f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SteerSpeed"), 4.5f);
  // A new speed is stored, sent to the bike and shown within the call itself; the keyboard choice
  // below waits for the frame.
  EXPECT_FLOAT_EQ(bikeSteer, 4.5f);
  EXPECT_EQ(valueText, "4.5");
  p->SetUseKeyboard(true);
  EXPECT_EQ(Prefs::GetInt("use_keyboard"), 0) << "stored after the end of the frame";
  Frames(1, DT);
  EXPECT_EQ(Prefs::GetInt("use_keyboard"), 1);
  EXPECT_EQ(keyboardSets, 1);
  p->hooks = {};  // they write into this test's locals; the menu outlives them until tear-down
}

// The values the result panel asks for and the records of what it did. The two ad callbacks are
// kept, not run, so a test decides whether the ad pays and when it closes.
struct ResultRig {
  GameOverPanel* panel;
  int coins = 0;
  bool adLoaded = false;
  std::function<void()> earned, closed;
  std::vector<int> paid;
  std::vector<std::pair<std::string, float>> messages;
  int animations = 0;
  ResultLines written;
};

// Connects a new result panel to the rig. The hooks keep a reference to r, so the rig must stay
// where it is while the panel can run.
void Wire(ResultRig& r) {
  GameObject* go = GameObject::Create("Result");
  GameObject* content = GameObject::Create("content", go->transform());
  GameObject* dbl = GameObject::Create("double", go->transform());
  GameObject* hint = GameObject::Create("hint", go->transform());
  // Switched off before the panel is added, so that nothing of it runs until the test calls Show.
  // The content below it is still marked active, and Show has to hide it.
  go->SetActive(false);
  r.panel = go->AddComponent<GameOverPanel>();
  r.panel->content = content;
  r.panel->doubleButton = dbl;
  r.panel->noRewardHint = hint;
  auto& h = r.panel->hooks;
  h.coinReward = [&r] { return r.coins; };
  // Only the coin total is filled in, so the written totalMoney shows which reward the panel asked
  // for.
  h.lines = [&r] { return BuildResultLines(10, 20, 0, 0, 0, 0, RaceReward{0, 0, 0, 0, r.coins, 0}); };
  h.writeLabels = [&r](const ResultLines& l) { r.written = l; };
  h.animate = [&r] { ++r.animations; };
  h.rewardedAdLoaded = [&r] { return r.adLoaded; };
  h.showRewardedAd = [&r](std::function<void()> e, std::function<void()> c) {
    r.earned = std::move(e);
    r.closed = std::move(c);
  };
  h.addDoubleCoins = [&r](int n) { r.paid.push_back(n); };
  h.message = [&r](const std::string& t, float s) { r.messages.emplace_back(t, s); };
}

TEST_F(PanelsTest, ResultPanelShowsAfterATenthOfASecondEvenWhilePaused) {
  for (auto [coins, offered] : {std::pair{123, true}, std::pair{0, false}, std::pair{1500, false}}) {
    ResultRig r;
    r.coins = coins;
    Wire(r);
    Time::setTimeScale(0);  // the pause menu's exit leaves game time stopped
    r.panel->Show();
    Frames(1, DT);
    EXPECT_FALSE(r.panel->content->activeSelf());
    EXPECT_FALSE(r.panel->noRewardHint->activeSelf());
    // With the frame above that makes 7 frames, 0.117 s, just past the tenth of a second. Game
    // time stands still, so only a wait in real time can end here.
    Frames(6, DT);
    EXPECT_TRUE(r.panel->content->activeSelf());
    EXPECT_EQ(r.panel->doubleButton->activeSelf(), offered) << coins;
    EXPECT_EQ(r.written.totalMoney, std::to_string(coins));
    EXPECT_EQ(r.animations, 1);
    Time::setTimeScale(1);
    Destroy(r.panel->gameObject());
    Frames(1, DT);
  }
}

TEST_F(PanelsTest, DoubleRewardPaysOnEachRewardedAdOnly) {
  ResultRig r;
  r.coins = 123;
  Wire(r);
  r.panel->Show();
  Frames(10, DT);
  r.panel->WatchAdDoubleReward();
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], std::make_pair(std::string("Trying to find Ad"), 2.0f));
  EXPECT_TRUE(r.paid.empty());
  r.adLoaded = true;
  r.panel->WatchAdDoubleReward();
  r.closed();  // closed without the reward
  // The payment is looked for only after some frames, so one that came late would be caught as
  // well.
  Frames(10, DT);
  EXPECT_TRUE(r.paid.empty());
  EXPECT_EQ(r.messages.size(), 1u);
  r.panel->WatchAdDoubleReward();
  r.earned();
  r.closed();
  // Earning alone is not the end of it: the ad is closed too, and after these frames the coins
  // have been paid once.
  Frames(10, DT);
  EXPECT_EQ(r.paid, std::vector<int>{123});
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[1], std::make_pair(std::string("Received 123 Coins"), 0.0f));
  r.panel->WatchAdDoubleReward();
  r.earned();
  r.closed();
  Frames(10, DT);
  EXPECT_EQ(r.paid, (std::vector<int>{123, 123})) << "each further ad pays the reward again";
}

TEST_F(PanelsTest, ReviveHintFollowsTheAd) {
  GameObject* go = GameObject::Create("Revive");
  GameObject* tip = GameObject::Create("tip", go->transform());
  auto* p = go->AddComponent<RevivePanelSingle>();
  p->tipAdLoading = tip;
  bool loaded = false;
  std::string price;
  p->hooks.rewardedAdLoaded = [&] { return loaded; };
  p->SetMoney(25);  // no price label: skipped
  p->hooks.setPriceText = [&](const std::string& t) { price = t; };
  p->SetMoney(30);
  EXPECT_EQ(price, "30");
  // The hint is brought up to date by the frame, not by a call, so each change of loaded needs one
  // frame to show.
  Frames(1, DT);
  EXPECT_TRUE(tip->activeSelf());
  loaded = true;
  Frames(1, DT);
  EXPECT_FALSE(tip->activeSelf());
}

}  // namespace
}  // namespace vq
