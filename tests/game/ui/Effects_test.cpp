/*
 * Checks the slide, count and gradient effects by stepping frames of a chosen length and reading
 * positions, texts and mesh vertices. A sliding panel moves between its original and its hidden
 * place, starts the count in its label on arrival, and has ended once that count has. Another
 * panel can wait for that end before it moves. A count first reads its target with GetNumber and
 * then runs with Count, so the calls belong in that order. The gradient is compared with the
 * label's mesh as it was before the effect was added.
 */
#include <gtest/gtest.h>

#include "game/ui/ButtonSlideAnimation.h"
#include "game/ui/CountAnimation.h"
#include "game/ui/TextVerticalGradient3.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class EffectsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = CreateCanvas("Canvas");
  }
  /// A panel at (100, 50) with a slide effect set up before it wakes, as a scene would.
  ButtonSlideAnimation* Panel(ButtonSlideAnimation::SlideFrom from, bool actWhenEnabled, bool active = true,
                              const std::string& number = "") {
    // While the scope is open the new objects do not wake, so the side and the position are
    // already set when the hidden position is worked out from them.
    Engine::BuildScope scope;
    GameObject* go = CreateUIObject("Panel", canvas->transform());
    EnsureRectTransform(go)->setAnchoredPosition({100, 50});
    auto* s = go->AddComponent<ButtonSlideAnimation>();
    s->slideFrom = from;
    s->actWhenEnabled = actWhenEnabled;
    // The number is a child label with its own count, which the panel finds when it arrives;
    // without a number the panel just slides.
    if (!number.empty()) {
      GameObject* label = CreateUIObject("Number", go->transform());
      label->AddComponent<Text>()->setText(number);
      label->AddComponent<CountAnimation>();
    }
    go->SetActive(active);
    return s;
  }
  static Vector2 Pos(Component* c) { return dynamic_cast<RectTransform*>(c->transform())->anchoredPosition(); }
  Canvas* canvas = nullptr;
};

TEST_F(EffectsTest, SlideHidePositionsPerSide) {
  using S = ButtonSlideAnimation::SlideFrom;
  struct Case {
    S from;
    Vector2 hide;
  };
  // Left and right replace x with -1000 or 1000 and keep y at 50; top and bottom replace y with
  // 500 or -500 and keep x at 100.
  for (Case c : {Case{S::Left, {-1000, 50}}, Case{S::Right, {1000, 50}}, Case{S::Top, {100, 500}}, Case{S::Bottom, {100, -500}}}) {
    ButtonSlideAnimation* s = Panel(c.from, false);
    EXPECT_EQ(s->originalPosition, (Vector2{100, 50}));
    EXPECT_EQ(s->hidePosition, c.hide);
    EXPECT_EQ(Pos(s), c.hide) << "moved off screen at once";
  }
}

TEST_F(EffectsTest, SlidesInAndOutAtFixedSpeedAndShowEdgeCases) {
  ButtonSlideAnimation* s = Panel(ButtonSlideAnimation::SlideFrom::Left, true);
  EXPECT_TRUE(s->showing);
  Frames(1, 0.1f);  // 400 units a tenth of a second
  EXPECT_NEAR(Pos(s).x, -600, 0.01f);
  // The way is 1100 units from -1000 to 100. At 400 a frame the third frame would overshoot, so
  // the panel stops exactly on its place and the fourth frame changes nothing.
  Frames(3, 0.1f);
  EXPECT_EQ(Pos(s), (Vector2{100, 50}));
  EXPECT_TRUE(s->endedAnimation);
  Vector2 before = Pos(s);
  s->Show(true);  // already showing: nothing
  Frames(1, 0.1f);
  EXPECT_EQ(Pos(s), before);
  // The way out is equally long and takes three of the four frames; the object is switched off
  // only after it has arrived.
  s->Show(false);
  Frames(4, 0.1f);
  EXPECT_FALSE(s->gameObject()->activeSelf()) << "deactivated once off screen";
  EXPECT_EQ(Pos(s), s->hidePosition);
  // Showing has to activate the object first, since an inactive one gets no updates and could not
  // move.
  s->Show(true);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  Frames(4, 0.1f);
  EXPECT_EQ(Pos(s), (Vector2{100, 50}));

  // An inactive element told to hide stays at its off-screen place without moving.
  ButtonSlideAnimation* idle = Panel(ButtonSlideAnimation::SlideFrom::Right, false, false);
  idle->showing = true;  // as if it had been shown before it was switched off
  // With no updates to carry the slide, the call itself must set the final state: hidden, ended
  // and still inactive.
  idle->Show(false);
  EXPECT_EQ(Pos(idle), idle->hidePosition);
  EXPECT_TRUE(idle->endedAnimation);
  EXPECT_FALSE(idle->gameObject()->activeSelf());
}

TEST_F(EffectsTest, ChainedSlideWaitsAndPanelCountsOnArrival) {
  ButtonSlideAnimation* first = Panel(ButtonSlideAnimation::SlideFrom::Left, false, true, "1,000");
  ButtonSlideAnimation* second = Panel(ButtonSlideAnimation::SlideFrom::Bottom, false);
  // The second panel waits for the first one's end, which includes its count, so arriving is not
  // enough to release it.
  second->playWhenThisEnds = first;
  auto* count = first->GetComponentInChildren<CountAnimation>();
  // Reading strips the comma, keeps 1000 as the target and puts the label to "0", so the full
  // number is not seen before the count runs.
  count->GetNumber();
  EXPECT_EQ(count->originalValue, 1000);
  EXPECT_EQ(count->GetComponent<Text>()->text(), "0");
  first->Animate();
  second->Animate();
  Frames(5, 0.1f);
  EXPECT_EQ(Pos(first), (Vector2{100, 50}));
  EXPECT_TRUE(count->actNow) << "arrival starts the count";
  EXPECT_EQ(Pos(second), second->hidePosition) << "waits while the first panel counts";
  // Counting to 1000 at 350 a second takes about 2.9 s, so 35 frames of a tenth are enough.
  Frames(35, 0.1f);
  EXPECT_TRUE(count->endedAnimation);
  Frames(3, 0.1f);
  EXPECT_TRUE(first->endedAnimation) << "a panel whose count ended has ended";
  // The second panel has 550 units to go, from -500 to 50, which is two frames of movement; the
  // rest is slack for the hand-over.
  Frames(6, 0.1f);
  EXPECT_EQ(Pos(second), (Vector2{100, 50}));
}

TEST_F(EffectsTest, ALabelWithoutANumberIsNotCounted) {
  // A result panel's score of a race left before its goal reads as a dash; counting it would turn it into 0.
  ButtonSlideAnimation* panel = Panel(ButtonSlideAnimation::SlideFrom::Left, false, true, "\u2014");
  auto* count = panel->GetComponentInChildren<CountAnimation>();
  // A text without a number must be left as it is, and the panel's arrival must not start a count
  // on it either.
  count->GetNumber();
  panel->Animate();
  Frames(20, 0.1f);
  EXPECT_EQ(count->GetComponent<Text>()->text(), "\u2014");
  // The same label counts again once it holds a number.
  count->GetComponent<Text>()->setText("250");
  // Reading the new number makes the count ready again, so endedAnimation is false. 250 at 350 a
  // second takes about 0.7 s, well within the two seconds below.
  count->GetNumber();
  EXPECT_FALSE(count->endedAnimation);
  count->Count();
  Frames(20, 0.1f);
  EXPECT_EQ(count->GetComponent<Text>()->text(), "250");
}

TEST_F(EffectsTest, CountFromZeroToAThousandEndsExactlyAfterAboutTwoPointNineSeconds) {
  GameObject* go = CreateUIObject("Score", canvas->transform());
  auto* label = go->AddComponent<Text>();
  label->setText("1000");
  auto* count = go->AddComponent<CountAnimation>();
  count->GetNumber();
  count->Count();
  Time::setTimeScale(0);  // counts on real time, also in a paused game
  float t = 0;
  std::vector<std::string> shown;
  // The limit of ten seconds ends the loop if the count never does, so that a failure shows up in
  // the checks and not as a hang.
  while (!count->endedAnimation && t < 10) {
    Frames(1, 1.0f / 60);
    t += 1.0f / 60;
    shown.push_back(label->text());
  }
  Time::setTimeScale(1);
  EXPECT_NEAR(t, 1000.0f / 350.0f, 0.05f);
  EXPECT_EQ(label->text(), "1000");
  // The first frame adds 350 / 60 = 5.83, which is shown as 6 and not cut to 5.
  EXPECT_EQ(shown[0], "6");
  // Each text on the way must be digits alone: no decimals, sign or separator.
  for (const std::string& s : shown) EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
}

class GradientTest : public EffectsTest {
 protected:
  Text* Label(const std::string& s, Color c) {
    GameObject* go = CreateUIObject("Label", canvas->transform());
    EnsureRectTransform(go)->setSizeDelta({400, 80});
    auto* t = go->AddComponent<Text>();
    t->setText(s);
    t->setColor(c);
    return t;
  }
};

TEST_F(GradientTest, SplitsEachCharacterIntoTwoColouredHalves) {
  // The mesh is made from the font's glyphs, so without a font there is nothing to split.
  if (!Font::Default()) GTEST_SKIP() << "Roboto is not installed";
  Text* t = Label("Go!", Color::white());
  // This copy is taken before the effect is added and holds six vertices for each character, the
  // reference for the corners below.
  std::vector<UIVertex> plain;
  t->mesh().GetUIVertexStream(plain);
  auto* g = t->gameObject()->AddComponent<TextVerticalGradient3>();
  Frames(1);
  const VertexHelper& vh = t->mesh();
  // Each of the three characters becomes four triangles, two for each half, with twelve vertices
  // of its own.
  ASSERT_EQ(vh.vertices().size(), 12u * 3);
  ASSERT_EQ(vh.indices().size(), 3u * 4 * 3);
  const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  // In the plain stream vertex 0 is the top left corner, 3 the bottom right and 4 the bottom left.
  // Outer corners must keep their place, and the new left centre lies halfway between top and
  // bottom.
  for (int c = 0; c < 3; ++c) {
    const UIVertex* v = &vh.vertices()[static_cast<size_t>(c) * 12];
    const UIVertex* s = &plain[static_cast<size_t>(c) * 6];
    // TL, TR, RC, RC, LC, TL, LC, RC, BR, BR, BL, LC
    EXPECT_EQ(v[0].color, red);
    EXPECT_EQ(v[1].color, red);
    EXPECT_EQ(v[2].color, blue);
    EXPECT_EQ(v[4].color, blue);
    EXPECT_EQ(v[8].color, green);
    EXPECT_EQ(v[10].color, green);
    EXPECT_EQ(v[0].position, s[0].position);
    EXPECT_EQ(v[8].position, s[3].position);
    EXPECT_EQ(v[10].position, s[4].position);
    EXPECT_NEAR(v[4].position.y, (s[0].position.y + s[4].position.y) / 2, 1e-4f);
    // Neighbouring triangles repeat the centre points, and the copies must match exactly or a gap
    // would show between the halves.
    EXPECT_EQ(v[2].position, v[3].position);
    EXPECT_EQ(v[4].position, v[6].position);
    EXPECT_EQ(v[2].uv2, Vector2{});
  }
  // The upper half is TL-TR-RC and RC-LC-TL.
  EXPECT_EQ(vh.indices()[0], 0);
  EXPECT_EQ(vh.indices()[5], 5);

  g->MultiplyTextColor = true;
  t->setColor(Color::black());
  const VertexHelper& black = t->mesh();
  // Black stays black; alpha 255 x 255 >> 8 gives 254.
  for (const UIVertex& v : black.vertices()) EXPECT_EQ(v.color, (Color32{0, 0, 0, 254}));
  // A half becomes 128 as a byte, and (255 x 128) >> 8 is 127 for the red top; green and blue are
  // zero in red and stay zero.
  t->setColor(Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(t->mesh().vertices()[0].color, (Color32{127, 0, 0, 254})) << "(a x b) >> 8 per channel";

  // Switching the effect off must also rebuild the mesh: back to four vertices for each of the
  // three characters.
  g->setEnabled(false);
  Frames(1);
  EXPECT_EQ(t->mesh().vertices().size(), 4u * 3) << "an inactive effect leaves the label alone";
}

}  // namespace
}  // namespace vq
