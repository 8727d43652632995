/*
 * Feeds hand-made SDL events into the input layer and reads them back through the game's input
 * calls. An event is queued first and shows only after a frame has run, so each check follows a
 * frame. Keys must come out under the game's names, positions must be in pixels from the bottom
 * left, and events from a pad that was never connected must leave no trace.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/input/detail/InputSdl.h"
#include "platform/services/Application.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class InputSdlTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The expected pixel positions below are worked out from this size.
    Application::SetScreenSize(1000, 600);
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    // Zeroed first, so the fields a test does not set have a known value.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }
};

TEST_F(InputSdlTest, KeysArriveUnderTheGamesNames) {
  const std::pair<SDL_Keycode, const char*> cases[] = {
      {SDLK_PAGEUP, "page up"}, {SDLK_c, "c"},         {SDLK_LSHIFT, "left shift"}, {SDLK_SPACE, "space"},
      {SDLK_UP, "up"},          {SDLK_LEFT, "left"},   {SDLK_ESCAPE, "escape"},     {SDLK_e, "e"},
  };
  for (auto [sym, name] : cases) {
    InputFeedSdlEvent(Key(SDL_KEYDOWN, sym));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(name)) << name;
    InputFeedSdlEvent(Key(SDL_KEYDOWN, sym, 1));  // auto-repeat is not a new press
    InputFeedSdlEvent(Key(SDL_KEYUP, sym));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(name)) << name;
    EXPECT_FALSE(Input::GetKeyDown(name)) << name;
  }
  // The phone's back button is the escape key.
  InputFeedSdlEvent(Key(SDL_KEYDOWN, SDLK_AC_BACK));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown("escape"));
}

TEST_F(InputSdlTest, PointerAndFingersAreMeasuredFromTheBottomLeft) {
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  // SDL counts y down from the top, so 100 becomes 600 - 100 = 500.
  m.motion.x = 100;
  m.motion.y = 100;
  InputFeedSdlEvent(m);
  SDL_Event fake = m;
  fake.motion.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a finger: the finger itself counts
  // Far from the real pointer, so if this event got through, x would read 900 instead of 100.
  fake.motion.x = 900;
  InputFeedSdlEvent(fake);
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 500, 0));

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 4;
  // SDL gives finger positions as fractions of the window: x is 0.25 * 1000 = 250, y is (1 - 0.25)
  // * 600 = 450.
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.25f;
  InputFeedSdlEvent(f);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(250, 450));
  f.type = SDL_FINGERUP;
  InputFeedSdlEvent(f);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputSdlTest, EventsFromUnknownControllersAreIgnored) {
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.which = 42;
  a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // About 0.92 of full deflection, so a reading of zero can't be put down to the stick's dead
  // zone.
  a.caxis.value = 30000;
  InputFeedSdlEvent(a);
  Frames(1);
  EXPECT_EQ(Input::gamepadCount(), 0);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace vq
