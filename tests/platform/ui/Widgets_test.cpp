/*
 * Tests the UI widgets through what they produce: the vertices of labels and images, the text and
 * values of input controls, and rectangles moved by layouts, tweens and animations. Each test
 * builds its objects under one shared canvas and runs frames to let layout and time-based
 * behaviour take effect. Pointer and text input goes in through EventSystem, in pixels of a 1280
 * by 720 screen. Mesh positions are relative to the widget's own rectangle, centred on zero here,
 * so a box 200 wide runs from -100 to 100.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class WidgetsTest : public test::EngineTest {
 protected:
  // The base SetUp has to run first, because the canvas is created inside the engine it prepares.
  void SetUp() override {
    EngineTest::SetUp();
    canvas = CreateCanvas("Canvas");
  }
  // Without a parent the object goes directly under the canvas, and with its default anchors it
  // sits in the middle of the screen.
  GameObject* Ui(const std::string& name, Vector2 size, Transform* parent = nullptr) {
    GameObject* go = CreateUIObject(name, parent ? parent : canvas->transform());
    EnsureRectTransform(go)->setSizeDelta(size);
    return go;
  }
  Canvas* canvas = nullptr;
};

TEST_F(WidgetsTest, LabelMeshIsSixStreamVerticesPerCharacterInCornerOrder) {
  if (!Font::Default()) GTEST_SKIP() << "Roboto is not installed";
  auto* t = Ui("Label", {400, 60})->AddComponent<Text>();
  t->setText("Ab 1");
  const VertexHelper& vh = t->mesh();
  std::vector<UIVertex> s;
  // The stream repeats shared corners to give two full triangles a character, six vertices each,
  // so four characters make 24. The mesh itself keeps four a character.
  vh.GetUIVertexStream(s);
  ASSERT_EQ(s.size(), 24u) << "spaces are characters too";
  EXPECT_EQ(t->characterCount(), 4);
  const UIVertex* a = s.data();  // 'A'
  EXPECT_LT(a[0].position.x, a[1].position.x);            // s0 top-left, s1 top-right
  EXPECT_EQ(a[0].position.y, a[1].position.y);
  EXPECT_EQ(a[2].position, a[3].position);                 // s2 = s3 bottom-right
  EXPECT_EQ(a[2].position.x, a[1].position.x);
  EXPECT_LT(a[2].position.y, a[1].position.y);
  EXPECT_EQ(a[4].position.x, a[0].position.x);             // s4 bottom-left
  EXPECT_EQ(a[4].position.y, a[2].position.y);
  EXPECT_EQ(a[5].position, a[0].position);                 // s5 top-left again
  EXPECT_LT(a[0].uv0.y, a[4].uv0.y) << "the glyph's top row sits at the top corners";
  // Control characters are not drawn; broken UTF-8 shows a replacement, never a crash.
  t->setText(std::string("x\x01y\xff\xfe"));
  // The x, the y and one replacement for each of the two broken bytes make four quads; the control
  // character adds none.
  EXPECT_EQ(t->mesh().vertices().size(), 4u * 4u);
}

TEST_F(WidgetsTest, LabelsWrapAtSpacesAndAlignInTheirRectangle) {
  if (!Font::Default()) GTEST_SKIP() << "Roboto is not installed";
  auto* t = Ui("Label", {200, 200})->AddComponent<Text>();
  t->setFontSize(30);
  t->setText("one two three four five");
  // Counts lines from the first vertex of each quad, its top left corner. A new line starts when
  // that height differs by more than 20 units from the last one recorded, which is more than glyph
  // tops vary within a line at size 30.
  auto lines = [&] {
    std::vector<float> tops;
    const auto& v = t->mesh().vertices();
    for (size_t i = 0; i < v.size(); i += 4)
      if (tops.empty() || std::abs(tops.back() - v[i].position.y) > 20) tops.push_back(v[i].position.y);
    return tops.size();
  };
  EXPECT_GT(lines(), 1u);
  // The label is 200 wide, so its right edge is at 100; the half unit is slack.
  for (const auto& v : t->mesh().vertices()) EXPECT_LE(v.position.x, 100.5f) << "nothing past the right edge";
  t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_EQ(lines(), 1u);
  // Centred text sits around the middle; right-aligned text ends at the right edge.
  t->setText("ab");
  t->setAlignment(TextAnchor::MiddleCenter);
  const auto& c = t->mesh().vertices();
  EXPECT_NEAR((c[0].position.x + c[5].position.x) / 2, 0, 4);  // left of the a, right of the b
  t->setAlignment(TextAnchor::MiddleRight);
  EXPECT_NEAR(t->mesh().vertices()[5].position.x, 100, 4);
}

TEST_F(WidgetsTest, LabelGlyphsFollowTheScreenScale) {
  if (!Font::Default()) GTEST_SKIP() << "Roboto is not installed";
  auto* t = Ui("Label", {600, 80})->AddComponent<Text>();
  t->setText("WWWW");
  t->setFontSize(40);
  float w720 = t->preferredWidth();
  UiSystem::Get().SetScreenSize(2400, 1080);
  // The new scale, 1080 / 720 = 1.5, reaches the label only through this layout update, so it
  // comes before the second width is taken.
  canvas->UpdateLayout();
  float w1080 = t->preferredWidth();
  EXPECT_NEAR(w1080, w720, w720 * 0.03f) << "the same width in canvas units, drawn with bigger glyphs";
  t->mesh();
  EXPECT_GT(t->mesh().vertices().size(), 0u);
}

TEST_F(WidgetsTest, BestFitShrinksALabelThatWouldBeCutAndNeverGrowsOne) {
  if (!Font::Default()) GTEST_SKIP() << "Roboto is not installed";
  struct Case {
    const char* text;
    bool fitsAtFullSize;
  };
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    UiSystem::Get().SetScreenSize(w, h);
    canvas->UpdateLayout();
    for (Case c : {Case{"201", true}, Case{"201,000", false}, Case{"12,345,678", false}}) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(w) + "x" + std::to_string(h));
      auto* t = Ui("Value", {90, 50})->AddComponent<Text>();
      t->setFontSize(30);
      t->setText(c.text);
      t->mesh();
      // Read after the mesh is built, so it counts the characters drawn at full size. For
      // "201,000" that is fewer than the seven in the text.
      const int plain = t->characterCount();
      EXPECT_EQ(plain == static_cast<int>(strlen(c.text)), c.fitsAtFullSize) << "without best fit a long number is cut";
      t->setBestFit(true, 12);
      // The limits start far outside any position, so the first vertex replaces both.
      float lo = 1e9f, hi = -1e9f;
      for (auto& v : t->mesh().vertices()) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
      }
      EXPECT_EQ(t->characterCount(), static_cast<int>(strlen(c.text))) << "every digit drawn";
      // The box is 90 wide, so its edges are at -45 and 45, with half a unit of slack.
      EXPECT_GE(lo, -45.5f);
      EXPECT_LE(hi, 45.5f) << "inside the box";
      // The size must stay 30 when the text already fitted and must drop when it did not, so best
      // fit leaves short labels alone.
      EXPECT_EQ(t->shownFontSize() == 30, c.fitsAtFullSize);
      EXPECT_LE(t->shownFontSize(), 30);
    }
  }
}

TEST_F(WidgetsTest, FilledImagesCoverTheirAmount) {
  auto* img = Ui("Bar", {200, 20})->AddComponent<Image>();
  img->setType(Image::Type::Filled);
  img->setFillAmount(0.25f);
  auto xs = [&] {
    float lo = 1e9f, hi = -1e9f;
    for (auto& v : img->mesh().vertices()) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    return std::pair{lo, hi};
  };
  // The bar runs from -100 to 100, and a quarter of 200 filled from the left ends at -100 + 50 =
  // -50.
  EXPECT_FLOAT_EQ(xs().first, -100);
  EXPECT_FLOAT_EQ(xs().second, -50);
  // Origin 1 fills from the right, so the same quarter now starts at 100 - 50 = 50.
  img->setFillOrigin(1);
  EXPECT_FLOAT_EQ(xs().first, 50);
  // Amounts above one are clamped when set, so the getter answers 1 and not 2.
  img->setFillAmount(2.0f);
  EXPECT_EQ(img->fillAmount(), 1.0f);
  // An empty fill gives no triangles at all, not ones of zero width.
  img->setFillAmount(0);
  EXPECT_TRUE(img->mesh().indices().empty());
  // A radial half turn from the top, clockwise, covers the right half only.
  img->setFillMethod(Image::FillMethod::Radial360);
  // The meaning of the origin depends on the fill method: for the radial fill, 2 is the top.
  img->setFillOrigin(2);
  img->setFillAmount(0.5f);
  EXPECT_GE(xs().first, -1e-3f);
  EXPECT_FLOAT_EQ(xs().second, 100);
}

TEST_F(WidgetsTest, InputFieldTakesAnyTextWithoutCrashingAndSaysWhatItLeftOut) {
  GameObject* go = Ui("Field", {300, 60});
  go->AddComponent<Image>();
  auto* label = Ui("Text", {280, 60}, go->transform())->AddComponent<Text>();
  auto* field = go->AddComponent<InputField>();
  field->textComponent = label;
  // The limit counts characters, not bytes, so the four-byte emoji below uses up one of the
  // twelve.
  field->characterLimit = 12;
  std::vector<std::string> rejected;
  field->onInputRejected.AddListener([&](const std::string& r) { rejected.push_back(r); });
  int changes = 0;
  field->onValueChanged.AddListener([&](const std::string&) { ++changes; });
  Frames(1);
  EventSystem& es = EventSystem::Get();
  // The field lies at the centre of the screen. Text reaches a field only while it has focus, so
  // it is clicked before any typing.
  es.PointerDown({640, 360});
  es.PointerUp({640, 360});
  ASSERT_TRUE(field->isFocused());
  es.TextInput("Rider\xF0\x9F\x8F\x8D");  // an emoji (a motorcycle) is a character like any other
  EXPECT_EQ(field->text(), "Rider\xF0\x9F\x8F\x8D");
  EXPECT_EQ(field->length(), 6);
  EXPECT_TRUE(rejected.empty());
  // Three control characters in one call give a single report, which is why the total below is
  // three: one for controls, one for broken UTF-8 and one for the limit.
  es.TextInput("\n\t\x1b");
  es.TextInput("\xC3\x28");  // broken UTF-8: the lead byte goes, the '(' stays
  EXPECT_EQ(field->text(), "Rider\xF0\x9F\x8F\x8D(");
  // Seven characters are already there, so five of the ten thousand fit and the rest are dropped
  // with one report.
  es.TextInput(std::string(10000, 'x'));
  EXPECT_EQ(field->length(), 12);
  EXPECT_EQ(rejected.size(), 3u);
  EXPECT_NE(rejected[0].find("control"), std::string::npos);
  EXPECT_NE(rejected[1].find("UTF-8"), std::string::npos);
  EXPECT_NE(rejected[2].find("limit"), std::string::npos);
  EXPECT_EQ(label->text(), field->text());
  // Of the twelve characters, eight go: the five x's, the bracket, the emoji and the r.
  for (int i = 0; i < 8; ++i) es.Key(UiKey::Backspace);
  EXPECT_EQ(field->text(), "Ride") << "backspace removes whole characters, the emoji included";
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
  es.Key(UiKey::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, "Ride");
  // Return took the focus away, so this text has no field to go to.
  es.TextInput("ignored");
  EXPECT_EQ(field->text(), "Ride");
  EXPECT_GT(changes, 0);
  Frames(2);  // and it still draws
  EXPECT_FALSE(UiSystem::Get().BuildDrawList().indices.empty());
}

TEST_F(WidgetsTest, SliderToggleAndGroupKeepTheirValues) {
  GameObject* sliderGo = Ui("Slider", {200, 20});
  sliderGo->AddComponent<Image>();
  auto* s = sliderGo->AddComponent<Slider>();
  // Starts outside the slider's range, so a listener that was not called cannot look like a real
  // value.
  float seen = -1;
  s->onValueChanged.AddListener([&](float v) { seen = v; });
  s->setMinValue(0);
  s->setMaxValue(10);
  s->setWholeNumbers(true);
  // Whole numbers round to the nearest, 3.6 to 4, and the listener gets the rounded value, not the
  // one passed in.
  s->setValue(3.6f);
  EXPECT_EQ(s->value(), 4);
  EXPECT_EQ(seen, 4);
  s->setValue(99);
  EXPECT_EQ(s->value(), 10);
  Frames(1);
  // The slider spans x 540 to 740, so 590 is 0.25 of the way. That is 2.5 on a range of 0 to 10,
  // which rounds to 3.
  EventSystem::Get().PointerDown({640 - 50, 360});  // a quarter of the way along
  EXPECT_EQ(s->value(), 3);

  auto* group = Ui("Group", {10, 10})->AddComponent<ToggleGroup>();
  auto* a = Ui("A", {10, 10})->AddComponent<Toggle>();
  auto* b = Ui("B", {10, 10})->AddComponent<Toggle>();
  a->setGroup(group);
  b->setGroup(group);
  a->setIsOn(true);
  // Switching b on turns a off, since a group allows one toggle at a time.
  b->setIsOn(true);
  EXPECT_FALSE(a->isOn());
  b->setIsOn(false);
  EXPECT_TRUE(b->isOn()) << "the last toggle of a group stays on";
}

TEST_F(WidgetsTest, ScrollListDragsGlidesAndStaysClamped) {
  GameObject* view = Ui("View", {300, 400});
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  GameObject* content = Ui("Content", {0, 0}, view->transform());
  auto* cr = EnsureRectTransform(content);
  // The content is as wide as the view and hangs from its top edge, with the pivot there too. Its
  // anchored y is therefore the distance scrolled: 0 at the top, growing as the list moves up.
  cr->setAnchors({0, 1}, {1, 1});
  cr->setPivot({0.5f, 1});
  // Room for 50 rows of 60 units, 3000 in all, against a view 400 high.
  cr->setSizeDelta({0, 50 * 60});
  cr->setAnchoredPosition({0, 0});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = cr;
  Frames(1);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "starts at the top";
  EventSystem& es = EventSystem::Get();
  // Drag up by 200 pixels over a few frames, then let go: the list keeps moving, slower and slower.
  es.PointerDown({640, 500});
  for (int i = 1; i <= 10; ++i) {
    // Screen y grows downwards, so a falling y drags upwards. A frame after each step gives the
    // scroll the time it needs to work out a velocity for the glide.
    es.PointerMove({640, 500.0f - 20 * static_cast<float>(i)});
    Frames(1);
  }
  es.PointerUp({640, 300});
  float afterDrag = cr->anchoredPosition().y;
  EXPECT_NEAR(afterDrag, 180, 1.0f) << "the first 20 pixels only start the drag";
  Frames(1);
  float v1 = scroll->velocity().y;
  EXPECT_GT(v1, 100) << "inertia";
  Frames(30);
  EXPECT_GT(cr->anchoredPosition().y, afterDrag);
  EXPECT_LT(scroll->velocity().y, v1);
  // A hard fling downwards stops at the top edge, never past it.
  scroll->setVelocity({0, -50000});
  // A speed of 50000 units a second would pass the top within the first frame, so only clamping
  // can leave the position at 0.
  Frames(20);
  EXPECT_NEAR(cr->anchoredPosition().y, 0, 1e-3f);
  scroll->setVerticalNormalizedPosition(0);
  // Normalized 0 is the bottom: the scroll range is the content less the view, 3000 - 400 = 2600.
  EXPECT_NEAR(cr->anchoredPosition().y, 50 * 60 - 400, 0.01f);
  // Rows outside the viewport are not hit.
  EXPECT_EQ(UiSystem::Get().RaycastAll({640, 100}).size(), 0u);
}

TEST_F(WidgetsTest, TweensMoveRectsAndEndWithTheirObject) {
  auto* rt = EnsureRectTransform(Ui("Panel", {100, 100}));
  bool done = false;
  Tween::MoveAnchored(rt, {300, 0}, 0.5f).OnComplete([&] { done = true; });
  // Fifteen frames of 1/60 make 0.25 seconds, half the tween's duration. A steady movement would
  // be at 150 by now.
  Frames(15, 1.0f / 60);
  float mid = rt->anchoredPosition().x;
  EXPECT_GT(mid, 150) << "eased out: more than half way at half time";
  EXPECT_LT(mid, 300);
  // The total is now 35 frames, about 0.58 seconds, past the end at 0.5, so the exact target has
  // to be reached and the callback run.
  Frames(20, 1.0f / 60);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 300);
  EXPECT_TRUE(done);

  auto* other = EnsureRectTransform(Ui("Other", {100, 100}));
  TweenHandle h = Tween::ScalePulse(other, 1.5f, 1.0f);
  Tween::MoveLocalY(other, 50, 1.0f);
  // Both tweens last a second, so after two frames they must still be counted.
  Frames(2);
  EXPECT_EQ(Tween::ActiveCount(), 2);
  // Only the object is destroyed and no tween is killed by hand. A tween that stayed active would
  // go on writing to a RectTransform that is gone.
  Destroy(other->gameObject());
  Frames(2);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  EXPECT_FALSE(h.IsActive());
  h.Kill();  // harmless on a dead tween
}

TEST_F(WidgetsTest, NamedAnimationsPlayOnTriggerAndStop) {
  GameObject* go = Ui("Badge", {50, 50});
  auto* anim = go->AddComponent<UiAnimation>();
  // The clip rises to scale 2 at the middle of its one second and returns to 1. It does not loop,
  // so it can report its end.
  anim->AddClip(MakePulseClip("Pulse", 2.0f, 1.0f, false));
  anim->AddTrigger("play", "Pulse");
  std::string finished;
  anim->onFinished.AddListener([&](const std::string& n) { finished = n; });
  // An unknown clip name answers false and starts nothing.
  EXPECT_FALSE(anim->Play("Nope"));
  anim->SetTrigger("play");
  Frames(30, 1.0f / 60);
  EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 0.05f);
  // Seventy frames in all, about 1.17 seconds, so the clip has ended and the scale must be back at
  // exactly 1.
  Frames(40, 1.0f / 60);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
  EXPECT_EQ(finished, "Pulse");
  EXPECT_FALSE(anim->isPlaying());
  anim->Play("Pulse");
  Frames(10, 1.0f / 60);
  anim->Stop();
  // Read after Stop, so the check is that later frames no longer write the scale, whatever value
  // it was left at.
  float held = go->transform()->localScale().x;
  Frames(10, 1.0f / 60);
  EXPECT_EQ(go->transform()->localScale().x, held);
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_F(WidgetsTest, LayoutGroupStacksActiveChildrenAndFitsItsContent) {
  GameObject* list = Ui("List", {300, 0});
  auto* layout = list->AddComponent<LayoutGroup>();
  layout->spacing = 10;
  // The first two numbers are the sides and the last two the space above and below, as the checks
  // on width and height show.
  layout->padding = {5, 5, 20, 20};
  layout->fitContent = true;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 4; ++i) {
    auto* r = EnsureRectTransform(Ui("Row" + std::to_string(i), {50, 40}, list->transform()));
    rows.push_back(r);
  }
  // Hidden before the frame runs, so the layout has to skip it in both the positions and the total
  // height.
  rows[2]->gameObject()->SetActive(false);
  Frames(1);
  canvas->UpdateLayout();
  auto* lr = EnsureRectTransform(list);
  // Three active rows of 40, two gaps of 10 and 20 at each end make 180.
  EXPECT_FLOAT_EQ(lr->rect().height, 20 + 3 * 40 + 2 * 10 + 20);
  auto top = [](RectTransform* r) { return r->GetWorldCorners()[1]; };
  float listTop = top(lr).y;
  EXPECT_FLOAT_EQ(listTop - top(rows[0]).y, 20);
  // The first row's 20 of padding, its height of 40 and one gap of 10 give 70; the last active row
  // follows 50 further down, at 120.
  EXPECT_FLOAT_EQ(listTop - top(rows[1]).y, 70);
  EXPECT_FLOAT_EQ(listTop - top(rows[3]).y, 120) << "the inactive row takes no room";
  // Rows were made 50 wide, but a single-column list stretches them to the inner width, 300 - 5 -
  // 5 = 290.
  EXPECT_FLOAT_EQ(rows[0]->rect().width, 290);
  EXPECT_FLOAT_EQ(top(rows[0]).x - top(lr).x, 5);
}

TEST_F(WidgetsTest, AGridLayoutFillsRowsOfColumnsAndFitsTheRows) {
  GameObject* grid = Ui("Grid", {400, 0});
  auto* layout = grid->AddComponent<LayoutGroup>();
  layout->columns = 3;
  layout->spacing = 10;
  layout->padding = {4, 4, 6, 6};
  layout->fitContent = true;
  std::vector<RectTransform*> cells;
  // Seven cells in three columns fill two rows and leave one cell alone in the third.
  for (int i = 0; i < 7; ++i) cells.push_back(EnsureRectTransform(Ui("Cell" + std::to_string(i), {100, 80}, grid->transform())));
  Frames(1);
  canvas->UpdateLayout();
  auto* gr = EnsureRectTransform(grid);
  // Padding of 6 twice, three rows of 80 and two gaps of 10 make 272.
  EXPECT_FLOAT_EQ(gr->rect().height, 6 + 3 * 80 + 2 * 10 + 6) << "three rows";
  auto topLeft = [](RectTransform* r) { return r->GetWorldCorners()[1]; };
  const Vector3 origin = topLeft(gr);
  // The third column starts after two cells of 100 and two gaps of 10, plus the left padding: 4 +
  // 220 = 224.
  EXPECT_FLOAT_EQ(topLeft(cells[2]).x - origin.x, 4 + 2 * 110);
  EXPECT_FLOAT_EQ(origin.y - topLeft(cells[3]).y, 6 + 90) << "the fourth starts the second row";
  EXPECT_FLOAT_EQ(topLeft(cells[6]).x - origin.x, 4);
  EXPECT_FLOAT_EQ(cells[0]->rect().width, 100) << "cells keep their size";
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_F(WidgetsTest, ShadowAndOutlineDrawCopiesUnderTheGraphic) {
  GameObject* go = Ui("Badge", {100, 40});
  auto* img = go->AddComponent<Image>();
  img->setColor(Color(1, 1, 1, 0.5f));
  auto* sh = go->AddComponent<Shadow>();
  Frames(1);
  const VertexHelper& vh = img->mesh();
  // One shadow copy and the graphic itself, four vertices each. The copy comes first, since later
  // triangles are drawn on top.
  ASSERT_EQ(vh.vertices().size(), 8u);
  // The left edge of a box 100 wide is at -50, and the shadow's default offset moves it 1.5 to the
  // right.
  EXPECT_EQ(vh.vertices()[0].position.x, -50 + 1.5f);
  EXPECT_EQ(vh.vertices()[0].color.r, 0);
  // Both alphas multiply: 0.5 * 0.5 * 255 is 63.75, stored as 64.
  EXPECT_EQ(vh.vertices()[0].color.a, 64) << "half the shadow alpha of a half-transparent graphic";
  EXPECT_EQ(vh.vertices()[4].color.r, 255) << "the graphic itself comes last, on top";
  // The shadow is switched off so that the outline alone is measured. It adds four copies under
  // the graphic, five quads in all, which makes 5 * 4 = 20 vertices and 5 * 6 = 30 indices.
  sh->setEnabled(false);
  go->AddComponent<Outline>();
  Frames(1);
  EXPECT_EQ(img->mesh().vertices().size(), 20u);
  EXPECT_EQ(img->mesh().indices().size(), 30u);
}

}  // namespace
}  // namespace vq
