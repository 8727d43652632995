/*
 * Draws a small UI scene through a real GL context in a hidden window and reads the pixels back,
 * once for desktop GL and once for GLES. The context is opened first, the scene is built and laid
 * out, and only then does the renderer get its GL backend and a viewport. Colours at known points
 * then show that panels, blending and text were drawn. Without a context the test is skipped.
 */
#include <gtest/gtest.h>

#include "platform/render/detail/GLApi.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/detail/GLRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/detail/Window.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// The parameter chooses the API: false asks for desktop GL, true for GLES.
class UiGlTest : public test::EngineTest, public ::testing::WithParamInterface<bool> {};

// The UI's shaders compile and draw on desktop GL 3.3 core and on GLES 3.0 (the phone's API).
TEST_P(UiGlTest, OverlayDrawsColouredPanelsAndText) {
  // The final 0 keeps a video driver that is already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Window& window = engine->service<Window>();
  WindowOptions o;
  // At 180 pixels high against a 720 unit canvas the scale is 0.25, so the label's font size of
  // 150 comes to about 38 pixels.
  o.width = 320;
  o.height = 180;
  o.hidden = true;
  o.gles = GetParam();
  std::string why;
  if (!window.Open(o, &why)) GTEST_SKIP() << "no GL context here: " << why;
  if (GLBackendIsEsOnly()) {
    EXPECT_TRUE(window.isGles()) << "the phone build opened a desktop GL context";
  }
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* panel = CreateUIObject("Panel", canvas->transform());
  EnsureRectTransform(panel)->StretchToParent();
  panel->AddComponent<Image>()->setColor(Color(1, 0, 0, 1));
  GameObject* half = CreateUIObject("Half", canvas->transform());
  auto* hr = EnsureRectTransform(half);
  // Anchors from the middle to the right edge with no extra size cover exactly the right half.
  // Being a later sibling, it is drawn over the red panel.
  hr->setAnchors({0.5f, 0}, {1, 1});
  hr->setSizeDelta({0, 0});
  hr->setAnchoredPosition({0, 0});
  half->AddComponent<Image>()->setColor(Color(0, 0, 1, 0.5f));
  GameObject* label = CreateUIObject("Label", canvas->transform());
  EnsureRectTransform(label)->setSizeDelta({600, 200});
  auto* t = label->AddComponent<Text>();
  t->setText("WWW");
  t->setFontSize(150);
  t->setColor(Color::white());
  t->setAlignment(TextAnchor::MiddleCenter);
  Frames(1);

  // The UI reaches the screen the way the game draws it: through the renderer's GL backend.
  RenderSystem& renderer = engine->service<RenderSystem>();
  renderer.UseBackend(CreateGLRenderBackend(window.isGles()));
  ASSERT_FALSE(renderer.isNull());
  renderer.SetViewportSize(320, 180);
  UiSystem::Get();
  Frames(1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  std::vector<uint8_t> px;
  int pw = 0, ph = 0;
  ASSERT_TRUE(renderer.ReadPixels(px, pw, ph));
  ASSERT_EQ(pw, 320);
  ASSERT_EQ(ph, 180);
  // Four bytes a pixel, with row 0 at the top: x 10 in row 10 starts at byte (10 * 320 + 10) * 4 =
  // 12840.
  auto at = [&](int x, int yFromTop) { return &px[(static_cast<size_t>(yFromTop) * 320 + x) * 4]; };
  const uint8_t* left = at(10, 10);
  EXPECT_GT(left[0], 240);
  EXPECT_LT(left[2], 10);
  const uint8_t* right = at(310, 10);  // half blue over red
  // Half of 255 from each colour is 127.5; the margin of 4 leaves room for rounding to 8 bits.
  EXPECT_NEAR(right[0], 128, 4);
  EXPECT_NEAR(right[2], 128, 4);
  // Counted along the middle row by the green channel. Red and blue panels have no green, so a
  // high value can come only from the white text.
  int white = 0;
  for (int x = 0; x < 320; ++x)
    if (at(x, 90)[1] > 200) ++white;
  EXPECT_GT(white, 20) << "the label's glyphs were drawn";
  // The backend goes before the window, because GL objects can be deleted only while their context
  // still exists.
  renderer.UseBackend(nullptr);
  window.Close();
}

INSTANTIATE_TEST_SUITE_P(DesktopAndEs, UiGlTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Gles3" : "Gl33"; });

}  // namespace
}  // namespace vq
