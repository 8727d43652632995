/*
 * Drives the input service with scripted keys, touches, mouse, pads and tilt, and checks what the
 * game reads frame by frame. Scripted events wait in a queue until a frame takes them in, so the
 * tests follow one pattern: script, run a frame, read. Press and release edges last for one frame,
 * while held state carries on. The later tests record a session, replay it in a new engine and
 * check which recordings the parser refuses.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputService.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class InputTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The mouse tilt test depends on this width: 500 is the middle, 0 and 1000 are the edges.
    Application::SetScreenSize(1000, 600);
  }
  // One frame of 0.1 s so axis steps are round numbers.
  void Frame() { Frames(1, 0.1f); }
};

TEST(KeyNames, NamesTheGameUsesMapToKeysAndBack) {
  const std::pair<const char*, KeyCode> cases[] = {
      {"page up", KeyCode::PageUp},    {"PAGE UP", KeyCode::PageUp},      {" c ", KeyCode::C},
      {"left shift", KeyCode::LeftShift}, {"space", KeyCode::Space},      {"up", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},    {"left", KeyCode::LeftArrow},      {"right", KeyCode::RightArrow},
      {"escape", KeyCode::Escape},     {"mouse 0", KeyCode::Mouse0},      {"7", KeyCode::Alpha7},
      {"f11", KeyCode::F11},           {"e", KeyCode::E},
  };
  // Lookup ignores letter case and outer spaces, as "PAGE UP" and " c " show.
  for (auto [name, code] : cases) {
    auto k = KeyFromName(name);
    ASSERT_TRUE(k.has_value()) << name;
    EXPECT_EQ(*k, code) << name;
  }
  // Value 0 is left out. Every other key below Count must have a name that leads back to the same
  // key, so a new key without a name, or with one already taken, fails here.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  EXPECT_FALSE(KeyFromName("warp drive").has_value());
  EXPECT_FALSE(KeyFromName("").has_value());
}

TEST_F(InputTest, KeyIsPressedHeldAndReleasedFrameByFrame) {
  InputScript::KeyDown("left shift");
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift)) << "events wait for the next frame";
  struct Step {
    bool down, held, up;
  };
  // Checks the lookup by name and the one by code together, so the two can't drift apart.
  auto expect = [](Step s, const char* when) {
    EXPECT_EQ(Input::GetKeyDown("left shift"), s.down) << when;
    EXPECT_EQ(Input::GetKey("left shift"), s.held) << when;
    EXPECT_EQ(Input::GetKeyUp("left shift"), s.up) << when;
    EXPECT_EQ(Input::GetKeyDown(KeyCode::LeftShift), s.down) << when;
    EXPECT_EQ(Input::GetKey(KeyCode::LeftShift), s.held) << when;
  };
  Frame();
  expect({true, true, false}, "pressed");
  Frame();
  expect({false, true, false}, "held");
  InputScript::KeyUp(KeyCode::LeftShift);
  Frame();
  expect({false, false, true}, "released");
  Frame();
  expect({false, false, false}, "idle");
}

TEST_F(InputTest, TapBetweenTwoFramesShowsBothEdges) {
  // Both events land in the same frame. The key ends up not held, yet both edges must show, or a
  // tap shorter than a frame would be lost.
  InputScript::KeyDown("c");
  InputScript::KeyUp("c");
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("c"));
  EXPECT_TRUE(Input::GetKeyUp("c"));
  EXPECT_FALSE(Input::GetKey("c"));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown("c"));
  EXPECT_FALSE(Input::GetKeyUp("c"));
}

TEST_F(InputTest, RepeatedDownWhileHeldIsNotASecondPress) {
  InputScript::KeyDown(KeyCode::Space);
  Frame();
  // A second down with no up between, as a key's auto-repeat may send. It must not raise the press
  // edge again.
  InputScript::KeyDown(KeyCode::Space);
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::anyKey());
}

TEST_F(InputTest, HorizontalAxisSmoothsWithSensitivityGravityAndSnap) {
  struct Step {
    // Each '+' presses and each '-' releases the key named after it, so "-right+left" swaps keys
    // within one frame. Empty means no events.
    const char* action;  // key events before the frame
    float axis, raw;
  };
  // 3 units a second at 0.1 s frames: 0.3 per frame, towards the target and back to rest.
  const Step steps[] = {
      {"+right", 0.3f, 1},  {"", 0.6f, 1},   {"", 0.9f, 1},     {"", 1.0f, 1},
      {"-right", 0.7f, 0},  {"", 0.4f, 0},   {"+right", 0.7f, 1}, {"", 1.0f, 1},
      {"-right+left", -0.3f, -1},  // reversing jumps through zero first
      {"", -0.6f, -1},      {"+right", -0.3f, 0},  // both held: no target, falls back
      {"-left", 0.3f, 1},   {"-right", 0.0f, 0},
      {"", 0.0f, 0},
  };
  for (const Step& s : steps) {
    std::string a = s.action;
    // Has no increment because the body moves i to the next sign or to the end. For "-right+left",
    // j is 6, so the first key is the 5 letters after the '-', and the next pass starts at the
    // '+'. Key names containing '+' or '-' would be cut in two.
    for (size_t i = 0; i < a.size();) {
      bool press = a[i] == '+';
      size_t j = a.find_first_of("+-", i + 1);
      std::string key = a.substr(i + 1, j == std::string::npos ? std::string::npos : j - i - 1);
      if (press) InputScript::KeyDown(key); else InputScript::KeyUp(key);
      i = j == std::string::npos ? a.size() : j;
    }
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), s.axis, 1e-4f) << "after '" << s.action << "'";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), s.raw) << "after '" << s.action << "'";
  }
}

TEST_F(InputTest, AxisKeepsMovingWhileGameTimeIsStopped) {
  // Axes must run on unscaled time, or menus could not be steered while the game is paused.
  Time::setTimeScale(0);
  InputScript::KeyDown("d");
  Frame();
  EXPECT_NEAR(Input::GetAxis("horizontal"), 0.3f, 1e-4f);
  InputScript::KeyDown("w");
  Frame();
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-4f);
  // Takes effect at once, with no frame between, even though "d" is still held.
  Input::ResetInputAxes();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, UnknownNamesReadAsNothingAndAreLoggedOnce) {
  EXPECT_FALSE(Input::GetKey("warp drive"));
  EXPECT_FALSE(Input::GetKey("warp drive"));
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
  int keyLines = 0, axisLines = 0;
  for (const std::string& l : Log::Captured()) {
    // The comparison adds 1 for a matching line and 0 otherwise. Both names were asked for twice,
    // so a count of 2 would mean that the warning repeats.
    keyLines += l.find("no key named warp drive") != std::string::npos;
    axisLines += l.find("no axis named Throttle") != std::string::npos;
  }
  EXPECT_EQ(keyLines, 1);
  EXPECT_EQ(axisLines, 1);
}

TEST_F(InputTest, TouchPhasesFollowTheFingerAcrossFrames) {
  InputScript::TouchDown(77, {100, 200});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // The id is the game's own number, counted from 0, not the 77 the event carried.
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.position, Vector2(100, 200));
  EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

  InputScript::TouchMove(77, {130, 190});
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  // Movement since the previous frame: 130 - 100 = 30 and 190 - 200 = -10.
  EXPECT_EQ(t.deltaPosition, Vector2(30, -10));

  // No event arrives in this frame, so the finger turns stationary and its delta must return to
  // zero rather than keep the last move.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

  InputScript::TouchUp(77, {140, 190});
  Frame();
  // A lifted finger stays in the list for one frame so the game can see it end, and is gone in the
  // next.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(140, 190));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingersGetTheLowestFreeIdAndQuickTapsAreNotLost) {
  InputScript::TouchDown(5, {10, 10});
  InputScript::TouchDown(9, {20, 20});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

  InputScript::TouchUp(5, {10, 10});
  // The first frame shows the finger as ended and the second removes it, which frees id 0.
  Frame();
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1) << "a staying finger keeps its id";

  // Down and up before the frame: seen as Began, then Ended, with the freed id 0.
  InputScript::TouchDown(11, {30, 30});
  InputScript::TouchUp(11, {30, 30});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // The list is in order of arrival, not of id: the newcomer sits at index 1 with the reused id 0.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  // Began and Ended can't share a frame, since a touch has a single phase, so the release is held
  // back until this one.
  Frame();
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);

  InputScript::TouchCancel(9);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  // A bad index gives a cancelled touch with id -1, so a caller that skips the count check does
  // not see a finger land.
  EXPECT_EQ(Input::GetTouch(5).phase, TouchPhase::Canceled) << "out of range is never a new press";
  EXPECT_EQ(Input::GetTouch(-1).fingerId, -1);
}

TEST_F(InputTest, MouseActsAsOneTouchOnDesktop) {
  InputScript::MouseMove({300, 400});
  InputScript::MouseButtonDown(0);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(300, 400, 0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(300, 400));

  InputScript::MouseMove({320, 400});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The pointer moved 20 pixels and the axis gives 0.1 per pixel.
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 2.0f, 1e-5f);
  InputScript::MouseButtonUp(0);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);

  // Moving without the button is no touch, and the right button is never one.
  InputScript::MouseMove({10, 10});
  InputScript::MouseButtonDown(1);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputTest, LosingFocusReleasesKeysTouchesAndPadButtons) {
  InputScript::KeyDown("up");
  InputScript::TouchDown(1, {5, 5});
  InputScript::GamepadConnect(0);
  InputScript::GamepadButtonDown(0, GamepadButton::A);
  Frame();
  ASSERT_TRUE(Input::GetKey("up"));
  // Once focus is lost the real release may never arrive, so the next frame makes one up. Keys and
  // pad buttons get their normal release edge, while touches are cancelled rather than ended, so
  // that they don't count as taps.
  engine->NotifyFocus(false);
  Frame();
  EXPECT_FALSE(Input::GetKey("up"));
  EXPECT_TRUE(Input::GetKeyUp("up"));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, ScriptedAccelerationReachesTheGameUnchanged) {
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, 0));
  InputScript::SetAcceleration({0.07f, -0.2f, -0.97f});
  Frame();
  EXPECT_EQ(Input::acceleration(), Vector3(0.07f, -0.2f, -0.97f));
  // A frame without a sensor event must not reset the reading to zero.
  Frame();
  EXPECT_EQ(Input::acceleration().x, 0.07f) << "the reading stays until the sensor says otherwise";
}

TEST_F(InputTest, KeyTiltLeansSmoothlyToAThirdOfAGAndBack) {
  engine->service<InputService>().SetTiltEmulation(TiltEmulation::Keys);
  InputScript::KeyDown("left");
  // The lean grows by 0.15 per 0.1 s frame and stops at 0.3.
  const float expected[] = {-0.15f, -0.3f, -0.3f};
  for (float e : expected) {
    Frame();
    EXPECT_NEAR(Input::acceleration().x, e, 1e-5f);
  }
  // The other components make up the rest, so the emulated reading keeps the length of 1 g that a
  // device at rest reports.
  EXPECT_NEAR(Input::acceleration().magnitude(), 1.0f, 1e-5f);
  InputScript::KeyUp("left");
  InputScript::KeyDown("right");
  // Unlike the axis, the tilt does not jump through zero on reversal: it goes -0.15, 0, 0.15, 0.3,
  // hence four frames in all.
  Frame();
  EXPECT_NEAR(Input::acceleration().x, -0.15f, 1e-5f);
  Frame();
  Frame();
  Frame();
  EXPECT_NEAR(Input::acceleration().x, 0.3f, 1e-5f);
}

TEST_F(InputTest, MouseTiltFollowsThePointerAcrossTheWindow) {
  engine->service<InputService>().SetTiltEmulation(TiltEmulation::Mouse);
  // Tilt is the distance from the middle over half the width, times 0.4: for 750 that is 250 / 500
  // * 0.4 = 0.2. A pointer at 5000 is held to the edge value.
  const std::pair<float, float> cases[] = {{500, 0}, {1000, 0.4f}, {0, -0.4f}, {750, 0.2f}, {5000, 0.4f}};
  for (auto [x, tilt] : cases) {
    InputScript::MouseMove({x, 300});
    Frame();
    EXPECT_NEAR(Input::acceleration().x, tilt, 1e-5f) << "pointer at " << x;
  }
  EXPECT_EQ(ParseTiltEmulation("Mouse"), TiltEmulation::Mouse);
  EXPECT_EQ(ParseTiltEmulation("keys"), TiltEmulation::Keys);
  EXPECT_FALSE(ParseTiltEmulation("joystick").has_value());
}

TEST_F(InputTest, GamepadStickSteersAndButtonsHaveEdges) {
  EXPECT_EQ(Input::gamepadCount(), 0);
  InputScript::GamepadConnect(0);
  InputScript::GamepadAxisMove(0, GamepadAxis::LeftX, -0.5f);
  InputScript::GamepadButtonDown(0, GamepadButton::RightShoulder);
  Frame();
  EXPECT_EQ(Input::gamepadCount(), 1);
  EXPECT_TRUE(Input::GetGamepadConnected(0));
  // Values outside the dead zone pass through as they are; -0.5 is not rescaled to make up for the
  // zone.
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f) << "the stick is not smoothed";
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.5f);
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::RightShoulder));

  InputScript::GamepadAxisMove(0, GamepadAxis::LeftX, 0.1f);  // inside the dead zone
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::RightShoulder));
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::RightShoulder));

  InputScript::GamepadDisconnect(0);
  // Unplugging must also let go of what was held, or the shoulder button would stay down with no
  // pad to release it.
  Frame();
  EXPECT_EQ(Input::gamepadCount(), 0);
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::RightShoulder));
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
}

// What a replay must reproduce, frame by frame.
struct Sample {
  float axis;
  bool shiftDown, shiftUp;
  int touches;
  float accelX;
  // Compares floats exactly, so a replay has to give the very same values, not close ones.
  bool operator==(const Sample&) const = default;
};

Sample Take() {
  return {Input::GetAxis("Horizontal"), Input::GetKeyDown("left shift"), Input::GetKeyUp("left shift"),
          Input::touchCount(), Input::acceleration().x};
}

// Queues the events for one frame and must run before that frame does. Only frames 1, 3, 4 and 6
// have any.
void Script(int frame) {
  switch (frame) {
    case 1: InputScript::KeyDown("right"); break;
    case 3: InputScript::KeyDown("left shift"); InputScript::TouchDown(3, {50, 60}); break;
    case 4: InputScript::SetAcceleration({0.2f, 0, -0.98f}); break;
    case 6: InputScript::KeyUp("left shift"); InputScript::KeyUp("right"); InputScript::TouchUp(3, {52, 60}); break;
    default: break;
  }
}

TEST_F(InputTest, RecordingReplaysTheSameFramesAndSurvivesJson) {
  auto& svc = engine->service<InputService>();
  svc.StartRecording();
  std::vector<Sample> live;
  for (int f = 0; f < 10; ++f) {
    Script(f);
    Frame();
    live.push_back(Take());
  }
  InputRecording rec = svc.StopRecording();
  // Frames without events are not stored, so 4 remain of the 10; the length keeps the full count,
  // including the quiet frames at the end.
  EXPECT_EQ(rec.frames.size(), 4u);
  EXPECT_EQ(rec.length, 10);
  auto parsed = InputRecording::FromJson(rec.ToJson());
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, rec);

  // A fresh engine replays it; live input during the replay is ignored.
  engine = std::make_unique<Engine>();
  // The service is looked up again because svc belonged to the engine just destroyed.
  engine->service<InputService>().Play(*parsed);
  std::vector<Sample> replay;
  for (int f = 0; f < 10; ++f) {
    // Live input that would spoil the result: if it got through, left would cancel right and pull
    // the axis down.
    InputScript::KeyDown("left");
    Frame();
    replay.push_back(Take());
  }
  EXPECT_EQ(replay, live);
  EXPECT_FALSE(engine->service<InputService>().playing());
}

TEST(InputRecordingJson, RejectsTextThatIsNotARecording) {
  Log::StartCapture();
  // Besides broken text, this covers unknown event types and key names, frames out of order (3
  // before 1) and a fractional length. The pad number 4294967296 is 2 to the power 32, which would
  // wrap to 0 in 32 bits and pass for a valid pad.
  const char* bad[] = {"", "{}", "[1,2]", R"({"frames":[{"f":0,"e":[{"t":"warp"}]}]})",
                       R"({"frames":[{"f":0,"e":[{"t":"key_down","k":"warp drive"}]}]})",
                       R"({"frames":[{"f":3,"e":[]},{"f":1,"e":[]}]})",
                       // Numbers that do not fit where they go: undefined to convert, or infinite.
                       R"({"frames":[{"f":0,"e":[{"t":"acceleration","v":[1e300,0,0]}]}]})",
                       R"({"frames":[{"f":0,"e":[{"t":"touch_down","id":1e30}]}]})",
                       R"({"frames":[{"f":1e30,"e":[]}]})",
                       R"({"frames":[{"f":0,"e":[{"t":"pad_axis","c":1e20}]}]})",
                       R"({"frames":[{"f":0,"e":[{"t":"pad_axis","c":4294967296}]}]})",
                       R"({"frames":[],"length":1.5})"};
  for (const char* b : bad) EXPECT_FALSE(InputRecording::FromJson(b).has_value()) << b;
}

// A screen reports a handful of fingers; a replay file or a broken driver may claim thousands in one
// frame. Those past the most a frame can hold are ignored, and the fingers kept behave as ever.
TEST_F(InputTest, ThousandsOfFingersInOneFrameKeepTheMostAScreenHas) {
  const int fingers = 2000;
  // Each x equals the finger's order of arrival, so the positions show which fingers were kept.
  for (int i = 0; i < fingers; ++i) InputScript::TouchDown(1000 + i, {static_cast<float>(i), 10});
  Frame();
  ASSERT_EQ(Input::touchCount(), static_cast<int>(InputService::kMaxTouches));
  for (int i = 0; i < Input::touchCount(); ++i) {
    EXPECT_EQ(Input::GetTouch(i).fingerId, i);
    EXPECT_EQ(Input::GetTouch(i).position, Vector2(static_cast<float>(i), 10)) << "the first fingers are kept";
  }
  // Moves are sent for the ignored fingers too; they must not claim a slot now.
  for (int i = 0; i < fingers; ++i) InputScript::TouchMove(1000 + i, {static_cast<float>(i), 20});
  InputScript::TouchUp(1000, {0, 20});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  // This frame drops the ended finger, which makes room for exactly one more.
  Frame();
  InputScript::TouchDown(7, {5, 5});
  Frame();
  ASSERT_EQ(Input::touchCount(), static_cast<int>(InputService::kMaxTouches));
  EXPECT_EQ(Input::GetTouch(Input::touchCount() - 1).fingerId, 0) << "the lifted finger's id is the lowest free";
  // Also lifts finger 1000 a second time and fingers that were never taken in; both must do
  // nothing.
  for (int i = 0; i < fingers; ++i) InputScript::TouchUp(1000 + i, {0, 0});
  InputScript::TouchUp(7, {5, 5});
  Frame();
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputRecordingJson, AFrameHoldingMoreEventsThanAFrameMayIsRefused) {
  Log::StartCapture();
  // Builds a recording with a single frame of that many touches, each with its own id. Only the
  // number of events differs between the two calls, so nothing else can cause the refusal.
  auto frameOf = [](size_t events) {
    std::string text = R"({"version":1,"length":1,"frames":[{"f":0,"e":[)";
    for (size_t i = 0; i < events; ++i) text += std::string(i ? "," : "") + R"({"t":"touch_down","id":)" + std::to_string(i) + "}";
    return text + "]}]}";
  };
  EXPECT_TRUE(InputRecording::FromJson(frameOf(InputRecording::kMaxEventsPerFrame)).has_value());
  EXPECT_FALSE(InputRecording::FromJson(frameOf(InputRecording::kMaxEventsPerFrame + 1)).has_value());
  EXPECT_TRUE(Log::CapturedContains("more than"));
}

// Must stay a plain TEST: the fixture would bring up an engine, and the point is that reads give
// false or zero without one.
TEST(InputWithoutEngine, AnswersNothing) {
  EXPECT_FALSE(Input::GetKey("space"));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  InputScript::KeyDown("space");  // no engine: dropped without harm
}

}  // namespace
}  // namespace vq
