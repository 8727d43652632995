/*
 * Draws a rev dial from vector shapes and hands back its root and its needle, which is left
 * unturned for the caller to rotate. The band, red zone, ticks and numbers all take their angles
 * from the same function as the needle, so the scale and the reading agree. Within a shape, later
 * primitives cover earlier ones, so the order of the Add calls is the order of the layers.
 */
#include "content/hud/Tachometer.h"

#include <algorithm>
#include <string>

#include "content/hud/UiKit.h"
#include "content/hud/VectorShape.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace vq::content {

using namespace ui_kit;

namespace {
// 175 - 5300 / 20 is -90, exactly the lower clamp of TachometerNeedleAngle; change one and the
// other must follow.
constexpr float kTopRpm = 5300;  // where the needle stops
const Vector2 kCentre{0.5f, 0.5f};
}  // namespace

// 3500 rpm gives 0, straight up; the default red limit of 4500 gives -50, to the right of it.
float TachometerNeedleAngle(float rpm) { return std::clamp(175 - rpm / 20, -90.0f, 180.0f); }

Tachometer BuildTachometer(Transform* parent, float size, float redFromRpm) {
  Tachometer t;
  GameObject* root = Node(parent, "Tachometer", CENTER, {0, 0}, {size, size});
  t.root = root;
  auto* face = root->AddComponent<VectorShape>();
  face->raycastTarget = false;
  face->AddDisc(kCentre, 0.5f, Color::Hex(0x0b0f15, 0.92f));
  face->AddArc(kCentre, 0.485f, 0.03f, 0, 360, Color::Hex(0x2c3747));
  // The scale: a band over the range, red at the top, ticks every 500 rpm and longer ones every 1000.
  const float a0 = TachometerNeedleAngle(0), aRed = TachometerNeedleAngle(redFromRpm), aTop = TachometerNeedleAngle(kTopRpm);
  face->AddArc(kCentre, 0.40f, 0.035f, a0, aRed, Color::Hex(0x5c6b7f));
  face->AddArc(kCentre, 0.405f, 0.07f, aRed, aTop, DANGER);
  for (int rpm = 0; rpm <= 5000; rpm += 500) {
    const bool major = rpm % 1000 == 0;
    const bool red = static_cast<float>(rpm) >= redFromRpm;
    const Vector2 d = VectorShape::Direction(TachometerNeedleAngle(static_cast<float>(rpm)));
    const float from = major ? 0.31f : 0.35f, to = 0.43f;
    face->AddStroke({0.5f + d.x * from, 0.5f + d.y * from}, {0.5f + d.x * to, 0.5f + d.y * to}, major ? 0.022f : 0.012f,
                    red ? Color::white() : Color::Hex(0xd5dde8));
    if (!major) continue;
    // Labels are placed in canvas units from the dial's centre, hence d times size, while the
    // strokes above use unit coordinates around 0.5.
    const float lr = 0.22f;
    Label(root->transform(), "Rpm" + std::to_string(rpm / 1000), std::to_string(rpm / 1000),
          static_cast<int>(size * 0.12f), CENTER, {d.x * lr * size, d.y * lr * size}, {size * 0.2f, size * 0.16f},
          red ? DANGER : DIM, TextAnchor::MiddleCenter, true);
  }
  Label(root->transform(), "RpmCaption", "x1000 rpm", static_cast<int>(size * 0.075f), CENTER, {0, -size * 0.38f},
        {size * 0.6f, size * 0.1f}, DIM);

  // The needle, a tapered blade from the hub out to the scale, turning about its foot.
  GameObject* needle = Node(root->transform(), "TachometerNeedle", CENTER, {0, 0}, {size * 0.08f, size * 0.44f});
  // The pivot lies at the blade's widest point, and the anchored position of zero puts it on the
  // dial's centre. The tip then reaches 0.88 * 0.44 = 0.387 of the size, between the ticks' ends
  // at 0.31 and 0.43.
  Rect(needle)->setPivot({0.5f, 0.12f});
  auto* blade = needle->AddComponent<VectorShape>();
  blade->raycastTarget = false;
  blade->AddPolygon({{0.5f, 1.0f}, {0.0f, 0.12f}, {0.5f, 0.0f}, {1.0f, 0.12f}}, Color::Hex(0xff5a3c));
  t.needle = Rect(needle);
  auto* hub = Node(root->transform(), "Hub", CENTER, {0, 0}, {size * 0.13f, size * 0.13f})->AddComponent<VectorShape>();
  hub->raycastTarget = false;
  hub->AddDisc(kCentre, 0.5f, Color::Hex(0xe9eef5));
  hub->AddDisc(kCentre, 0.25f, Color::Hex(0x1b2330));
  return t;
}

}  // namespace vq::content
