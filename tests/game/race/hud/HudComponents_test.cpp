/*
 * Builds the race HUD and tests it in both directions: race values going out to labels and bars,
 * and touches coming in to the pause menu and the input system. For the first, a disabled session
 * manager and bike merely hold the numbers, and frames are run so the HUD picks them up. For the
 * second, pointer events are sent to screen positions worked out from the widgets' corners. Both
 * fixtures fix the screen at 1280 by 720, so the layout does not depend on the machine.
 */
#include <gtest/gtest.h>

#include "../modes/FakeModeSession.h"
#include "content/hud/RaceHudLayout.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/InputSystem.h"
#include "game/race/panels/PauseMenu.h"
#include "platform/core/Time.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "game/race/bike/PlayerController.h"
#include "game/race/hud/DynamicScoreDisplayer.h"
#include "game/race/hud/GameUI.h"
#include "game/race/modes/GameSingleDistance.h"
#include "game/race/modes/GameSingleEndless.h"
#include "game/race/modes/GameSingleMarathon.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

constexpr float DT = 1.0f / 60.0f;

class HudComponentsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UiSystem::Get().SetScreenSize(1280, 720);
    // The race the screen reads: a session manager that holds the score without running a race,
    // and a parked bike that holds the distance.
    race = GameObject::Create("RaceContext")->AddComponent<RaceContext>();
    manager = GameObject::Create("Session")->AddComponent<GameManager>();
    manager->setEnabled(false);
    bike = GameObject::Create("Bike")->AddComponent<BikeControl>();
    bike->setEnabled(false);
  }
  /// A race object holding one mode handler, kept for the session's mode.
  template <class H>
  void MakeMode(int mode) {
    // The mode goes into the session first, because the handler is then initialised from that
    // session.
    session.mode = mode;
    auto* h = GameObject::Create("GameManager")->AddComponent<H>();
    ASSERT_TRUE(h->InitController(session));
  }
  test::FakeModeSession session;
  RaceContext* race = nullptr;
  GameManager* manager = nullptr;
  BikeControl* bike = nullptr;
};

TEST_F(HudComponentsTest, GoalDisplayOnlyInDistanceAndMarathonRaces) {
  struct Case {
    int mode;
    const char* target;
  };
  for (const Case c : {Case{ModeCode::ENDLESS, ""}, Case{ModeCode::DISTANCE, "10.00"}, Case{ModeCode::MARATHON, "42.19"}}) {
    if (c.mode == ModeCode::ENDLESS) MakeMode<GameSingleEndless>(c.mode);
    if (c.mode == ModeCode::DISTANCE) MakeMode<GameSingleDistance>(c.mode);
    if (c.mode == ModeCode::MARATHON) MakeMode<GameSingleMarathon>(c.mode);
    content::RaceHud hud = content::BuildRaceHud();
    hud.gameUI->bikeScript = bike;
    // 99999 m is rounded to \"100.00\" with two decimals. One metre more, set below, switches to a
    // single decimal and gives \"100.0\".
    bike->distanceTravelled = 99999;
    // The score label drops the fraction, so 1234.9 shows as 1234.
    manager->totalScore = 1234.9f;
    Frames(2, DT);
    GameUI* ui = hud.gameUI;
    const bool goal = c.mode != ModeCode::ENDLESS;
    EXPECT_EQ(ui->distanceNode->activeSelf(), !goal) << c.mode;
    EXPECT_EQ(ui->distanceProgressNode->activeSelf(), goal) << c.mode;
    if (goal) {
      EXPECT_EQ(ui->targetDistance->text(), c.target);
      // The bar stops at full: 99.999 km is far past a goal of 10 km, and the ratio is cut to 1.
      EXPECT_NEAR(ui->distanceProgressImg->fillAmount(), std::min(1.0f, 99999 / ui->totalDistance), 1e-4);
    }
    EXPECT_EQ(ui->distanceText->text(), "100.00");
    EXPECT_EQ(ui->targetDistanceCur->text(), "100.00");
    EXPECT_EQ(ui->totalScoreText->text(), "1234");
    bike->distanceTravelled = 100000;
    Frames(1, DT);
    EXPECT_EQ(ui->distanceText->text(), "100.0");
    // Each round builds its own HUD and mode handler, so the old ones have to go first. The name
    // finds the object from MakeMode; the GameManager component sits on the one called Session.
    // The frame after this lets the removal take effect.
    for (auto* go : {hud.canvas->gameObject(), GameObject::Find("GameManager")}) Destroy(go);
    Frames(1, DT);
  }
}

TEST_F(HudComponentsTest, NearMissLabelsFollowTheRider) {
  content::RaceHud hud = content::BuildRaceHud();
  Frames(1, DT);
  DynamicScoreDisplayer* d = hud.scores;
  ASSERT_EQ(d->scoreTexts.size(), 10u);
  race->OnNearMiss.Invoke(150, PlayerController::Left);
  Frames(1, DT);
  const int i = d->ring().index();
  // The ring moves on before it writes, so the first near miss lands on label 1 and not on label
  // 0.
  EXPECT_EQ(i, 1);
  Text* label = d->scoreTexts[1].get();
  EXPECT_EQ(label->text(), "+150");
  EXPECT_FLOAT_EQ(label->color().a, 1);
  // Ten more near misses use labels 2 to 9, then 0, then 1 again. The last has k = 9, so label 1
  // ends with +109.
  for (int k = 0; k < 10; ++k) race->OnNearMiss.Invoke(100 + k, PlayerController::Right);
  EXPECT_EQ(d->ring().index(), 1) << "the eleventh near miss reuses the first label used";
  EXPECT_EQ(d->scoreTexts[1]->text(), "+109");
  hud.scores->gameObject()->SetActive(false);
  race->OnNearMiss.Invoke(999, PlayerController::Center);
  EXPECT_EQ(d->ring().index(), 1) << "an inactive displayer does not listen";
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

/// Presses and releases the pointer at the centre of a UI object, as a finger would.
void Tap(GameObject* go, Canvas* canvas, bool release = true) {
  // Corners 0 and 2 are diagonally opposite, so their average is the centre whatever the size of
  // the widget.
  auto corners = static_cast<RectTransform*>(go->transform())->GetWorldCorners();
  const Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  // Corners are in canvas units while the event system takes screen positions.
  const Vector2 screen = canvas->CanvasToScreen(centre);
  EventSystem::Get().PointerDown(screen);
  // Without the release the finger stays down, which lets a test look at a control while it is
  // held.
  if (release) EventSystem::Get().PointerUp(screen);
}

class HudTouchTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UiSystem::Get().SetScreenSize(1280, 720);
  }
};

TEST_F(HudTouchTest, PauseButtonStopsTheGameAndResumeRestartsIt) {
  content::RaceHud hud = content::BuildRaceHud();
  Frames(2, DT);
  Tap(hud.pauseButton->gameObject(), hud.canvas);
  // No frame runs between the tap and this check, so the button acts within the pointer event
  // itself.
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(hud.pause->pauseMenu->activeSelf());
  // This frame passes with time stopped, and the resume button still has to answer afterwards.
  Frames(1, DT);
  Tap(hud.resumeButton->gameObject(), hud.canvas);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(hud.pause->pauseMenu->activeSelf());
}

TEST_F(HudTouchTest, OnScreenControlsReachTheInputSystem) {
  content::RaceHud hud = content::BuildRaceHud();
  auto* input = GameObject::Create("InputSystem")->AddComponent<InputSystem>();
  content::ConnectControls(hud, input);
  BikeControl probe;  // the input system writes the bike's four fields
  input->bikeRider = &probe;
  Frames(2, DT);
  // Set again after the first frames, so the probe is the target whatever the input system did
  // with the field while starting.
  input->bikeRider = &probe;
  ASSERT_TRUE(hud.steerButtons->activeInHierarchy()) << "buttons and a held throttle with no settings stored";
  ASSERT_TRUE(hud.rightBoth->activeInHierarchy());
  GameObject* left = hud.steerButtons->transform()->Find("SteerLeft")->gameObject();
  // The press is kept down, because the steering is centred on release.
  Tap(left, hud.canvas, false);
  EXPECT_FLOAT_EQ(probe.steerAmount, -1);
  // The finger is lifted at the screen corner, away from the button. The release has to reach the
  // control that was pressed, not what lies under the pointer, or the steering would stick.
  EventSystem::Get().PointerUp({0, 0});
  EXPECT_FLOAT_EQ(probe.steerAmount, 0) << "lifting the thumb centres the steering";
  GameObject* gas = hud.rightBoth->transform()->Find("Throttle")->gameObject();
  Tap(gas, hud.canvas, false);
  EXPECT_TRUE(probe.isThrottle);
  EventSystem::Get().PointerUp({0, 0});
  EXPECT_FALSE(probe.isThrottle);
  // The probe is a local variable and the input system outlives this function, so the pointer is
  // cleared before the probe is gone.
  input->bikeRider = nullptr;
}

TEST_F(HudTouchTest, SteeringWheelModeTurnsTheWheelAndSpringsBack) {
  // 2 selects the steering wheel and 1 the automatic throttle. Both are stored before the input
  // system is created.
  Prefs::SetInt("steer_mode", 2);
  Prefs::SetInt("accel_mode", 1);
  content::RaceHud hud = content::BuildRaceHud();
  auto* input = GameObject::Create("InputSystem")->AddComponent<InputSystem>();
  content::ConnectControls(hud, input);
  BikeControl probe;
  input->bikeRider = &probe;
  Frames(2, DT);
  input->bikeRider = &probe;
  EXPECT_TRUE(hud.steeringWheel->activeInHierarchy());
  EXPECT_FALSE(hud.steerButtons->activeInHierarchy());
  EXPECT_TRUE(hud.rightBrake->activeInHierarchy()) << "automatic throttle: only a brake on the right";
  EXPECT_FALSE(hud.rightBoth->activeInHierarchy());
  auto corners = static_cast<RectTransform*>(hud.steeringWheel->transform())->GetWorldCorners();
  const Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  const Vector2 at = hud.canvas->CanvasToScreen(centre);
  // Drag lengths below are given in canvas units and scaled to pixels, so they mean the same turn
  // at any screen size.
  const float pxPerUnit = hud.canvas->scaleFactor();
  EventSystem::Get().PointerDown(at);
  EventSystem::Get().PointerMove({at.x + 20 * pxPerUnit, at.y});
  // Steering follows the distance from the press: 55 units give one half, so full lock is at about
  // 110.
  EventSystem::Get().PointerMove({at.x + 55 * pxPerUnit, at.y});
  EXPECT_NEAR(probe.steerAmount, 0.5f, 0.02f) << "half the full-lock drag steers half right";
  // 300 units is well past full lock, so the result is held at exactly -1.
  EventSystem::Get().PointerMove({at.x - 300 * pxPerUnit, at.y});
  EXPECT_FLOAT_EQ(probe.steerAmount, -1) << "full lock left";
  EventSystem::Get().PointerUp({at.x - 300 * pxPerUnit, at.y});
  EXPECT_FLOAT_EQ(probe.steerAmount, 0);
  input->bikeRider = nullptr;
}

}  // namespace
}  // namespace vq
