// Menus without a pointer: focus moves with the arrows and the D-pad, Enter and A press, Escape and B
// close the topmost panel first, sliders take left and right, a tap hides the focus.
#include <gtest/gtest.h>

#include "game/ui/FocusSearch.h"
#include "game/ui/MenuNavigator.h"
#include "game/ui/NavigationScope.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// Builds a screen with four buttons, a panel above it that starts closed, and a navigator with its
// focus frame. Each button writes its name to the click list, so tests can see what was pressed
// and in what order.
class MenuNavigatorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UiSystem::Get().SetScreenSize(1280, 720);
    // The scope keeps the objects from waking until set-up is complete, so the start button, the
    // closable flag and the frame are in place before the navigator runs.
    Engine::BuildScope scope;
    Canvas* canvas = CreateCanvas("Screen");
    base = canvas->gameObject()->AddComponent<NavigationScope>();
    base->closable = false;
    // A 2 x 2 grid: a b / c d.
    a = ButtonAt(canvas->transform(), "A", {400, 500});
    b = ButtonAt(canvas->transform(), "B", {800, 500});
    c = ButtonAt(canvas->transform(), "C", {400, 250});
    d = ButtonAt(canvas->transform(), "D", {800, 250});
    base->firstSelected = a;
    GameObject* panel = CreateUIObject("Panel", canvas->transform());
    EnsureRectTransform(panel)->StretchToParent();
    panelScope = panel->AddComponent<NavigationScope>();
    p1 = ButtonAt(panel->transform(), "P1", {500, 360});
    p2 = ButtonAt(panel->transform(), "P2", {760, 360});
    // An inactive panel takes no part in the navigation; tests open it by activating it.
    panel->SetActive(false);
    Canvas* top = CreateCanvas("Focus", 300);
    GameObject* frame = CreateUIObject("Frame", top->transform());
    frame->AddComponent<Image>();
    nav = GameObject::Create("Navigator")->AddComponent<MenuNavigator>();
    nav->focusFrame = EnsureRectTransform(frame);
  }
  Button* ButtonAt(Transform* parent, const std::string& name, Vector2 centre) {
    GameObject* go = CreateUIObject(name, parent);
    RectTransform* rt = EnsureRectTransform(go);
    // Both anchors sit in the lower left corner, so positions count from there with y upwards: A
    // at 500 is above C at 250.
    rt->setAnchors({0, 0}, {0, 0});
    rt->setSizeDelta({200, 80});
    rt->setAnchoredPosition(centre);
    go->AddComponent<Image>();
    auto* btn = go->AddComponent<Button>();
    btn->onClick.AddListener([this, name] { clicked.push_back(name); });
    return btn;
  }
  // The key is held for one frame and released in the next, so each call is one separate press and
  // the same key can be used twice in a row.
  void Press(KeyCode k) {
    InputScript::KeyDown(k);
    Frames(1);
    InputScript::KeyUp(k);
    Frames(1);
  }
  void Pad(GamepadButton bt) {
    InputScript::GamepadButtonDown(0, bt);
    Frames(1);
    InputScript::GamepadButtonUp(0, bt);
    Frames(1);
  }
  // An empty name means that nothing has the focus, which also spares the tests a null check.
  std::string Focused() const { return nav->focused() ? nav->focused()->name() : ""; }
  bool FrameShown() const { return nav->focusFrame->gameObject()->activeSelf(); }

  NavigationScope* base = nullptr;
  NavigationScope* panelScope = nullptr;
  Button *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *p1 = nullptr, *p2 = nullptr;
  MenuNavigator* nav = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(MenuNavigatorTest, TheFirstKeyShowsTheFocusThenArrowsMoveItAndEnterPresses) {
  Frames(1);
  EXPECT_FALSE(FrameShown()) << "no focus before a key";
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "A") << "the first key only shows where the focus starts";
  EXPECT_TRUE(FrameShown());
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "B");
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "D");
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "D") << "nothing further down";
  Press(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "C");
  Press(KeyCode::Return);
  EXPECT_EQ(clicked, std::vector<std::string>{"C"});
  // The frame sits around the focused control.
  auto frame = MenuNavigator::ScreenRect(nav->focusFrame->gameObject());
  // Both rectangles are in screen space, so they can be compared although the frame lives on
  // another canvas than the button.
  auto target = MenuNavigator::ScreenRect(c->gameObject());
  ASSERT_TRUE(frame && target);
  EXPECT_TRUE(frame->Contains(target->center()));
  // The frame has to be larger than the control, or its border would be hidden behind or lie over
  // the button.
  EXPECT_GT(frame->width, target->width);
}

TEST_F(MenuNavigatorTest, EscapeClosesTheTopmostPanelFirstAndTheHomeScreenStays) {
  Frames(1);
  // The panel names no start button, so the focus begins at the first one in reading order: P1 at
  // x 500 comes before P2 at 760.
  panelScope->gameObject()->SetActive(true);
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "P1") << "the focus stays inside the open panel";
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "P2");
  // B lies above P2 on the screen, but it belongs to the scope below and must not be reached while
  // the panel is open.
  Press(KeyCode::UpArrow);
  EXPECT_EQ(Focused(), "P2") << "the screen below is out of reach";
  // This panel has no back button, so Escape switches its object off directly.
  Press(KeyCode::Escape);
  EXPECT_FALSE(panelScope->gameObject()->activeSelf());
  Press(KeyCode::Escape);
  EXPECT_TRUE(base->gameObject()->activeSelf()) << "the home screen is not closable";
  // Nothing had the focus here before the panel opened, so there is no place to return to and the
  // key shows the start button.
  Press(KeyCode::UpArrow);
  EXPECT_EQ(Focused(), "A") << "back on the screen below, the focus starts again";
}

TEST_F(MenuNavigatorTest, APanelWithABackButtonIsClosedByPressingIt) {
  panelScope->backButton = p2;
  panelScope->gameObject()->SetActive(true);
  Frames(1);
  // Escape presses the back button instead of hiding the panel. The handler here just records the
  // click, so the panel stays open for the next step.
  Press(KeyCode::Escape);
  EXPECT_EQ(clicked, std::vector<std::string>{"P2"}) << "its click sound and handler run";
  // With its back button inactive the panel must neither be clicked nor fall back to being
  // switched off.
  p2->gameObject()->SetActive(false);  // a forced panel has no way out
  Press(KeyCode::Escape);
  EXPECT_EQ(clicked.size(), 1u);
  EXPECT_TRUE(panelScope->gameObject()->activeSelf());
}

TEST_F(MenuNavigatorTest, TheGamepadDrivesTheSameWay) {
  InputScript::GamepadConnect(0);
  Frames(1);
  // Two presses are needed for B: the first shows the focus on A and the second moves it.
  Pad(GamepadButton::DpadRight);
  Pad(GamepadButton::DpadRight);
  EXPECT_EQ(Focused(), "B");
  Pad(GamepadButton::A);
  EXPECT_EQ(clicked, std::vector<std::string>{"B"});
  // B has the focus when the panel opens, and closing it has to bring that focus back rather than
  // start again at A.
  panelScope->gameObject()->SetActive(true);
  Pad(GamepadButton::B);
  EXPECT_FALSE(panelScope->gameObject()->activeSelf());
  EXPECT_EQ(Focused(), "B") << "back below, the focus is where it was";
  // A positive LeftY points down, from B to D.
  InputScript::GamepadAxisMove(0, GamepadAxis::LeftY, 0.9f);  // the stick counts once per push
  Frames(3);
  EXPECT_EQ(Focused(), "D");
  // LeftY returns to rest before the push to the left, so that the stick gives one clear
  // direction, from D to C.
  InputScript::GamepadAxisMove(0, GamepadAxis::LeftY, 0);
  InputScript::GamepadAxisMove(0, GamepadAxis::LeftX, -0.9f);
  Frames(3);
  EXPECT_EQ(Focused(), "C");
}

TEST_F(MenuNavigatorTest, ASliderTakesLeftAndRightAndATapHidesTheFocus) {
  Slider* s = nullptr;
  {
    Engine::BuildScope scope;
    GameObject* go = CreateUIObject("Volume", base->transform());
    RectTransform* rt = EnsureRectTransform(go);
    rt->setAnchors({0, 0}, {0, 0});
    rt->setSizeDelta({300, 30});
    rt->setAnchoredPosition({600, 100});
    go->AddComponent<Image>();
    s = go->AddComponent<Slider>();
    // The starting value is set without raising the change event. Each key step is a tenth: 0.5
    // goes to 0.6, then over 0.5 to 0.4.
    s->SetValueWithoutNotify(0.5f);
  }
  base->firstSelected = s;
  Frames(1);
  // This first key only shows the focus and must not move the slider; otherwise the value checked
  // below would be 0.7.
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Volume");
  Press(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(s->value(), 0.6f);
  Press(KeyCode::LeftArrow);
  Press(KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(s->value(), 0.4f);
  // C at x 400 and D at x 800 are equally far from the slider at 600, so the test asks only that
  // the focus has left it.
  Press(KeyCode::UpArrow);
  EXPECT_NE(Focused(), "Volume") << "up and down still move the focus";
  InputScript::MouseButtonDown(0);
  Frames(1);
  InputScript::MouseButtonUp(0);
  Frames(1);
  EXPECT_FALSE(FrameShown());
}

TEST(FocusSearchTest, TheControlStraightAheadBeatsANearerOneOffToTheSide) {
  // Seen from (100, 100), the first candidate is 200 straight ahead. The second is just 70 ahead
  // but 40 to the side, so it is nearer and still loses.
  const std::vector<FocusCandidate> row = {{{300, 100}}, {{170, 140}}, {{100, 400}}};
  EXPECT_EQ(FocusSearch::Next({100, 100}, NavDirection::Right, row), 0u);
  // Here y grows downwards, so the control at y 400 is below the start.
  EXPECT_EQ(FocusSearch::Next({100, 100}, NavDirection::Down, row), 2u);
  // None of the candidates has an x below 100; the one at exactly 100 does not count as being to
  // the left, so there is no result and the focus would stay.
  EXPECT_EQ(FocusSearch::Next({100, 100}, NavDirection::Left, row), std::nullopt);
  EXPECT_EQ(FocusSearch::First(row), 0u) << "reading order: the top row first";
  EXPECT_EQ(FocusSearch::First({}), std::nullopt);
}

}  // namespace
}  // namespace vq
