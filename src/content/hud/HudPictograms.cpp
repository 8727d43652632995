/*
 * Draws each icon from coloured polygons, strokes and discs whose coordinates are fractions of a
 * square. AddPictogram creates the square node with a VectorShape on it, and the chosen kind then
 * appends its pieces to that shape.
 */
#include "content/hud/HudPictograms.h"

#include "content/hud/VectorShape.h"
#include "platform/core/GameObject.h"

namespace vq::content {

using namespace ui_kit;

namespace {

void Arrow(VectorShape& s, float dir, Color c) {
  // A bold chevron head and a short shaft, pointing left (dir −1) or right (+1).
  auto X = [dir](float x) { return 0.5f + dir * (x - 0.5f); };
  // X mirrors around the middle: the tip stays at 0.92 for dir 1 and lands at 0.08 for −1, which
  // also reverses the winding of the points.
  s.AddPolygon({{X(0.92f), 0.5f}, {X(0.46f), 0.9f}, {X(0.46f), 0.1f}}, c);
  s.AddPolygon({{X(0.5f), 0.64f}, {X(0.5f), 0.36f}, {X(0.12f), 0.36f}, {X(0.12f), 0.64f}}, c);
}

void Pedal(VectorShape& s, bool gas, Color c) {
  // A pedal face with grip ridges; the gas pedal is long and narrow, the brake one broad.
  const float x0 = gas ? 0.3f : 0.18f, x1 = gas ? 0.7f : 0.82f;
  // The foot is 0.04 wider on each side, so the gas pedal runs from 0.3–0.7 at the top to
  // 0.26–0.74 below.
  s.AddPolygon({{x0, 0.94f}, {x1, 0.94f}, {x1 + 0.04f, 0.08f}, {x0 - 0.04f, 0.08f}}, c);
  const Color ridge{c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a};
  for (float y : {0.28f, 0.46f, 0.64f, 0.82f}) s.AddStroke({x0 + 0.06f, y}, {x1 - 0.06f, y}, 0.055f, ridge);
}

void Bolt(VectorShape& s, Color c) {
  // A lightning bolt: two slanted blades meeting at a step.
  s.AddPolygon({{0.62f, 0.97f}, {0.26f, 0.46f}, {0.5f, 0.46f}, {0.58f, 0.54f}}, c);
  s.AddPolygon({{0.5f, 0.46f}, {0.74f, 0.54f}, {0.38f, 0.03f}, {0.42f, 0.46f}}, c);
  // All four corners are taken from the two blades, so a blade corner that moves must move here
  // too.
  s.AddPolygon({{0.26f, 0.46f}, {0.74f, 0.54f}, {0.58f, 0.54f}, {0.42f, 0.46f}}, c);
}

}  // namespace

VectorShape* AddPictogram(Transform* parent, const std::string& name, Pictogram kind, Anchor a, Vector2 pos, float size,
                          Color c) {
  auto* s = Node(parent, name, a, pos, {size, size})->AddComponent<VectorShape>();
  // Icons sit on buttons, and a press has to reach the button underneath.
  s->raycastTarget = false;
  switch (kind) {
    case Pictogram::ArrowLeft: Arrow(*s, -1, c); break;
    case Pictogram::ArrowRight: Arrow(*s, 1, c); break;
    case Pictogram::BrakePedal: Pedal(*s, false, c); break;
    case Pictogram::GasPedal: Pedal(*s, true, c); break;
    case Pictogram::Bolt: Bolt(*s, c); break;
    case Pictogram::Pause:
      for (float x : {0.32f, 0.68f}) s->AddPolygon({{x - 0.1f, 0.85f}, {x + 0.1f, 0.85f}, {x + 0.1f, 0.15f}, {x - 0.1f, 0.15f}}, c);
      break;
    case Pictogram::Play: s->AddPolygon({{0.25f, 0.88f}, {0.85f, 0.5f}, {0.25f, 0.12f}}, c); break;
    case Pictogram::Warning:
      s->AddPolygon({{0.5f, 0.95f}, {0.97f, 0.08f}, {0.03f, 0.08f}}, c);
      // The mark keeps its own red; c colours the triangle alone.
      s->AddStroke({0.5f, 0.7f}, {0.5f, 0.38f}, 0.1f, Color::Hex(0xb71c1c));
      s->AddDisc({0.5f, 0.22f}, 0.06f, Color::Hex(0xb71c1c));
      break;
  }
  return s;
}

}  // namespace vq::content
