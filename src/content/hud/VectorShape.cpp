/*
 * Keeps a list of polygons and arc bands in unit coordinates and turns them into triangles when
 * the graphic's mesh is rebuilt. Discs are stored as arcs and strokes as polygons, so two populate
 * methods cover every shape. Adding or clearing primitives marks the vertices dirty, which is what
 * brings about the rebuild. Sizes are converted to the current rectangle during the rebuild, so
 * shapes scale with it while the fringe keeps its width in canvas units.
 */
#include "content/hud/VectorShape.h"

#include <algorithm>
#include <cmath>

namespace vq::content {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;

Vector2 Local(Vector2 u, Rect r) { return {r.xMin() + u.x * r.width, r.yMin() + u.y * r.height}; }

// A vector too short to have a direction becomes zero, which avoids dividing by zero for repeated
// points.
Vector2 Normalised(Vector2 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y);
  return l > 1e-6f ? Vector2{v.x / l, v.y / l} : Vector2{0, 0};
}

int Vert(VertexHelper& vh, Vector2 p, Color c) {
  vh.AddVert({p.x, p.y, 0}, Color32::From(c), {0.5f, 0.5f});
  return vh.currentVertCount() - 1;
}

// Keeps the colour and drops just the alpha, so the fringe fades without a dark edge.
Color Transparent(Color c) { return {c.r, c.g, c.b, 0}; }

}  // namespace

// 0 degrees gives (0, 1) and 90 gives (-1, 0), which is left.
Vector2 VectorShape::Direction(float degrees) {
  const float a = degrees * kDegToRad;
  return {-std::sin(a), std::cos(a)};
}

void VectorShape::Clear() {
  prims_.clear();
  SetVerticesDirty();
}

// Fewer than three points enclose no area and are dropped silently, without a rebuild.
void VectorShape::AddPolygon(std::vector<Vector2> points, Color c) {
  if (points.size() < 3) return;
  Prim p;
  p.points = std::move(points);
  p.color = c;
  prims_.push_back(std::move(p));
  SetVerticesDirty();
}

void VectorShape::AddArc(Vector2 centre, float radius, float width, float from, float to, Color c) {
  Prim p;
  p.arc = true;
  p.centre = centre;
  p.radius = radius;
  p.width = width;
  p.from = from;
  p.to = to;
  p.color = c;
  prims_.push_back(std::move(p));
  SetVerticesDirty();
}

// A band of radius r / 2 and width r reaches from 0 to r, which fills the disc.
void VectorShape::AddDisc(Vector2 centre, float radius, Color c) { AddArc(centre, radius / 2, radius, 0, 360, c); }

void VectorShape::AddStroke(Vector2 a, Vector2 b, float width, Color c) {
  // Built as a polygon; the width is taken across the stroke in units of the rectangle's width.
  const Vector2 d = Normalised({b.x - a.x, b.y - a.y});
  const Vector2 n{-d.y * width / 2, d.x * width / 2};
  AddPolygon({{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}}, c);
}

void VectorShape::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  for (const Prim& p : prims_) {
    if (p.arc) PopulateArc(vh, p, r);
    else PopulatePolygon(vh, p, r);
  }
}

void VectorShape::PopulatePolygon(VertexHelper& vh, const Prim& p, Rect r) const {
  std::vector<Vector2> pts;
  // Corners are converted before any normals are taken, so the fringe is equally wide on all sides
  // even in a rectangle that isn't square.
  for (Vector2 u : p.points) pts.push_back(Local(u, r));
  const size_t n = pts.size();
  float area = 0;
  // Twice the signed area: positive for anticlockwise points, which lets callers use either
  // winding.
  for (size_t i = 0; i < n; ++i) area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
  const float outward = area > 0 ? 1.0f : -1.0f;  // anticlockwise: outward normals lie to the right of each edge
  std::vector<Vector2> normal(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 e = Normalised({pts[(i + 1) % n].x - pts[i].x, pts[(i + 1) % n].y - pts[i].y});
    normal[i] = {e.y * outward, -e.x * outward};
  }
  const int first = vh.currentVertCount();
  for (const Vector2& q : pts) Vert(vh, q, p.color);
  // A fan from the first corner covers the shape correctly only if it is convex.
  for (size_t i = 1; i + 1 < n; ++i) vh.AddTriangle(first, first + static_cast<int>(i), first + static_cast<int>(i + 1));
  if (!(fringe > 0)) return;
  // Each corner moves out along the mean of its two edges' normals, far enough to keep the edges' width.
  std::vector<int> outer(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = normal[(i + n - 1) % n], b = normal[i];
    Vector2 m = Normalised({a.x + b.x, a.y + b.y});
    // The dot product is the cosine of half the turn between the edges. At a square corner it is
    // 0.707, so a fringe of 1.2 moves the corner out by 1.7; the floor of 0.35 stops sharp tips
    // from growing long spikes.
    const float c = std::max(0.35f, m.x * b.x + m.y * b.y);
    m = {m.x * fringe / c, m.y * fringe / c};
    outer[i] = Vert(vh, {pts[i].x + m.x, pts[i].y + m.y}, Transparent(p.color));
  }
  for (size_t i = 0; i < n; ++i) {
    const int a = first + static_cast<int>(i), b = first + static_cast<int>((i + 1) % n);
    vh.AddTriangle(a, b, outer[(i + 1) % n]);
    vh.AddTriangle(a, outer[(i + 1) % n], outer[i]);
  }
}

void VectorShape::PopulateArc(VertexHelper& vh, const Prim& p, Rect r) const {
  const Vector2 c = Local(p.centre, r);
  const float mid = p.radius * r.width, half = p.width * r.width / 2;
  const float inner = std::max(0.0f, mid - half), outerR = mid + half;
  // About one step per 4 degrees and at least 6: a full circle gets 90, a 40 degree arc 10.
  const int steps = std::max(6, static_cast<int>(std::fabs(p.to - p.from) / 4));
  const Color clear = Transparent(p.color);
  int prev[4] = {-1, -1, -1, -1};
  for (int s = 0; s <= steps; ++s) {
    const float a = p.from + (p.to - p.from) * static_cast<float>(s) / static_cast<float>(steps);
    const Vector2 d = Direction(a);
    auto at = [&](float radius) { return Vector2{c.x + d.x * radius, c.y + d.y * radius}; };
    // Four vertices per step, from the inside out: fringe, band, band, fringe. A disc's inner
    // radius is 0, so its innermost vertex keeps the full colour; a clear one would leave a faded
    // spot in the middle.
    const int cur[4] = {Vert(vh, at(std::max(0.0f, inner - fringe)), inner > 0 ? clear : p.color),
                        Vert(vh, at(inner), p.color), Vert(vh, at(outerR), p.color),
                        Vert(vh, at(outerR + fringe), clear)};
    if (s > 0)
      for (int k = 0; k < 3; ++k) {
        vh.AddTriangle(prev[k], prev[k + 1], cur[k + 1]);
        vh.AddTriangle(prev[k], cur[k + 1], cur[k]);
      }
    std::copy(cur, cur + 4, prev);
  }
}

}  // namespace vq::content
