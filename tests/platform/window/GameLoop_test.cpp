/*
 * Checks the game binary and its loop from two sides. The binary is started as a child process
 * through a shell and judged by its exit code, its printed output and the files it leaves. The
 * loop is run in-process on the fixture's engine, with SDL events handed straight to the window's
 * Dispatch, so their effect on listeners, components, UI and quitting shows without a real
 * desktop. Tests that need a GL context skip themselves where none can be had.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>

#include "platform/render/RenderSystem.h"
#include "platform/services/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/GameLoop.h"
#include "platform/window/detail/Window.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

/// Runs the game binary with extra environment in front and returns its exit code and output.
int RunGame(const std::string& env, const std::string& args, std::string& output) {
  // The shell applies env to this one command, and 2>&1 folds stderr into the pipe so that
  // messages on either stream can be searched.
  const std::string cmd = env + " " + VELQUORA_BINARY_DIR + "/src/velquora " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output.clear();
  while (fgets(buf, sizeof buf, p)) output += buf;
  const int status = pclose(p);
  // A child killed by a signal has no exit code and gives -1, the same value as a pipe that could
  // not be opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameBinary, WithoutADisplayItSaysHowToRunAndExitsNonZero) {
  std::string out;
  const test::TempDir dir;
  // SDL_VIDEODRIVER is removed along with the display variables, since a driver preset in the
  // caller's environment could otherwise let SDL start without a display.
  const int code = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                           "--frames 2 --data-dir " + dir.path(), out);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("No display"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  EXPECT_NE(out.find("xvfb-run"), std::string::npos) << out;
}

TEST(GameBinary, ScreenshotOfTheDemoIsWrittenAfterTheLastFrame) {
  std::string out;
  const test::TempDir dir;
  const std::string png = dir.file("demo.png");
  const int code = RunGame("SDL_VIDEODRIVER=offscreen",
                           "--scene RenderDemo --frames 3 --fixed-dt 0.02 --width 400 --height 240 --screenshot " + png +
                               " --data-dir " + dir.path(),
                           out);
  if (code == 3) GTEST_SKIP() << "no offscreen GL here: " << out;
  ASSERT_EQ(code, 0) << out;
  ASSERT_TRUE(std::filesystem::exists(png)) << out;
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  EXPECT_NE(out.find("400x240"), std::string::npos) << out;
}

// Keeps each focus callback in order, so a test sees both the values and how many calls were made.
class FocusProbe : public Component {
 public:
  std::vector<bool> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f); }
};

class GameLoopTest : public test::EngineTest {};

TEST_F(GameLoopTest, HeadlessLoopRunsItsFramesWithTheNullRendererAndFailsTheScreenshotItCannotTake) {
  GameLoop loop(*engine);
  LoopOptions o;
  o.headless = true;
  o.frames = 5;
  o.fixedDt = 0.02;
  o.screenshot = dir->file("none.png");
  ASSERT_TRUE(loop.Open(o));
  // The null renderer leaves no picture to save, so the run must report failure although all five
  // frames were stepped.
  EXPECT_NE(loop.Run(), 0) << "a screenshot asked for and not written fails the run";
  EXPECT_EQ(Time::frameCount(), 5);
  EXPECT_EQ(engine->service<RenderSystem>().framesRendered(), 5);
  EXPECT_FALSE(std::filesystem::exists(o.screenshot));
  EXPECT_TRUE(Log::CapturedContains("no rendered frame"));
}

TEST_F(GameLoopTest, WindowEventsReachListenersFocusAndQuit) {
  Window& w = engine->service<Window>();
  FocusProbe* probe = GameObject::Create("Probe")->AddComponent<FocusProbe>();
  std::vector<uint32_t> types;
  const int id = w.AddEventListener([&](const SDL_Event& e) { types.push_back(e.type); });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  w.Dispatch(e);
  w.Dispatch(e);  // a repeated loss is not news
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  w.Dispatch(e);
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
  // The listener gets all three raw events, including the repeated loss that the component is
  // spared.
  EXPECT_EQ(types.size(), 3u);
  w.RemoveEventListener(id);
  // With the listener gone the count stays at three, while the quit request still reaches the
  // engine.
  e.type = SDL_QUIT;
  w.Dispatch(e);
  EXPECT_EQ(types.size(), 3u);
  EXPECT_TRUE(engine->quitRequested());
}

// The desktop entry is all a program needs: once open, the window's events reach the input layer and
// the UI, and the UI is drawn into the window's frames.
TEST_F(GameLoopTest, AnOpenDesktopFeedsInputAndTheUiAndDrawsTheUi) {
  // The last argument 0 keeps a driver that is already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  GameLoop loop(*engine);
  LoopOptions o;
  o.width = 320;
  o.height = 180;
  o.frames = 1;
  o.fixedDt = 0.02;
  o.screenshot = dir->file("ui.png");
  if (!loop.Open(o)) GTEST_SKIP() << "no GL context here";
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* go = CreateUIObject("Button", canvas->transform());
  EnsureRectTransform(go)->StretchToParent();
  go->AddComponent<Image>()->setColor(Color(0, 1, 0, 1));
  int clicks = 0;
  go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // One step runs before any event, so the new canvas and button have been through a frame when
  // the click arrives.
  engine->Step(0.02f);

  Window& w = engine->service<Window>();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  // The point (160, 90) is the centre of the 320x180 window, well inside the button stretched over
  // its parent.
  e.button.x = 160;
  e.button.y = 90;
  w.Dispatch(e);
  // The event is reused with its coordinates, so press and release land on the same spot and make
  // one click.
  e.type = SDL_MOUSEBUTTONUP;
  w.Dispatch(e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_SPACE;
  w.Dispatch(k);
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  int pw = 0, ph = 0, n = 0;
  // Asking for 4 channels fixes the stride at four bytes per pixel, whatever the PNG holds.
  unsigned char* px = stbi_load(o.screenshot.c_str(), &pw, &ph, &n, 4);
  ASSERT_NE(px, nullptr);
  // Row 90, column 160 is pixel 90 * 320 + 160 = 28960, so its red byte is at 115840 and its green
  // at 115841.
  EXPECT_GT(px[(90 * 320 + 160) * 4 + 1], 200) << "the green button fills the frame";
  EXPECT_LT(px[(90 * 320 + 160) * 4 + 0], 30);
  stbi_image_free(px);
}

}  // namespace
}  // namespace vq
