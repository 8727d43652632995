/*
 * Feeds hand-built SDL events into the window and checks that they arrive at a button and a text
 * field. The widgets are laid out by one frame and the UI is attached to the window before the
 * first event is dispatched. From there each event passes through Window::Dispatch, and the
 * results are read from the click count and the field's text and focus.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/detail/UiSdlBridge.h"
#include "platform/window/detail/Window.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class SdlBridgeTest : public test::EngineTest {};

TEST_F(SdlBridgeTest, WindowEventsDriveButtonsAndTextFields) {
  Window& window = engine->service<Window>();  // not opened: events are handed in directly
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* go = CreateUIObject("Button", canvas->transform());
  EnsureRectTransform(go)->setSizeDelta({200, 100});
  go->AddComponent<Image>();
  int clicks = 0;
  go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  GameObject* fgo = CreateUIObject("Field", canvas->transform());
  EnsureRectTransform(fgo)->setSizeDelta({200, 50});
  // Canvas y grows upwards, so 200 above the centre is screen y 360 - 200 = 160, the point clicked
  // further down to focus the field.
  EnsureRectTransform(fgo)->setAnchoredPosition({0, 200});
  fgo->AddComponent<Image>();
  auto* field = fgo->AddComponent<InputField>();
  Frames(1);
  UiSystem::Get();
  AttachUiToWindow();

  // Builds a left button event. The which argument is the mouse id, where SDL marks mouse events
  // made from touches with SDL_TOUCH_MOUSEID.
  auto mouse = [&](Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    window.Dispatch(e);
  };
  mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  mouse(SDL_MOUSEBUTTONUP, 640, 360);
  EXPECT_EQ(clicks, 1);
  mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID);  // the mouse copy of a touch is ignored
  mouse(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID);
  EXPECT_EQ(clicks, 1);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  // SDL gives finger positions as fractions of the window, so 0.5 and 0.5 mean its centre, where
  // the button is.
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.5f;
  window.Dispatch(f);
  f.type = SDL_FINGERUP;
  window.Dispatch(f);
  EXPECT_EQ(clicks, 2) << "a tap";

  mouse(SDL_MOUSEBUTTONDOWN, 640, 160);
  mouse(SDL_MOUSEBUTTONUP, 640, 160);
  ASSERT_TRUE(field->isFocused());
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // The last letter takes two bytes in UTF-8. One backspace has to remove both, or half a
  // character would stay in the text.
  std::strcpy(t.text.text, "Zo\xC3\xAB");
  window.Dispatch(t);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_BACKSPACE;
  window.Dispatch(k);
  EXPECT_EQ(field->text(), "Zo");
  k.key.keysym.sym = SDLK_RETURN;
  window.Dispatch(k);
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace vq
