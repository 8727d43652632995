/*
 * Builds the mesh for a picture inside its rectangle. OnPopulateMesh first narrows the rectangle
 * if the sprite's proportions must be kept, then hands it to the builder for the current type.
 * Straight fills, slices and whole pictures are made of quads; the radial fill is a triangle fan.
 * Without a sprite the same shapes are drawn with the white texture, and slicing falls back to one
 * quad.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {
constexpr float kPi = 3.14159265358979f;

/// Sprite texture coordinates of a point of the rectangle (v runs down from the top row).
Vector2 UvAt(Vector2 p, Rect r, Vector2 uvMin, Vector2 uvMax) {
  // An empty rectangle gives 0 here instead of a division by zero.
  float tx = r.width > 0 ? (p.x - r.x) / r.width : 0;
  float ty = r.height > 0 ? (p.y - r.y) / r.height : 0;
  // The bottom edge (ty 0) gets uvMax.y and the top edge (ty 1) gets uvMin.y.
  return {uvMin.x + (uvMax.x - uvMin.x) * tx, uvMax.y + (uvMin.y - uvMax.y) * ty};
}

void Quad(VertexHelper& vh, Rect r, Vector2 uvMin, Vector2 uvMax, Color32 c) {
  UIVertex q[4];
  q[0].position = {r.xMin(), r.yMax(), 0};
  q[1].position = {r.xMax(), r.yMax(), 0};
  q[2].position = {r.xMax(), r.yMin(), 0};
  q[3].position = {r.xMin(), r.yMin(), 0};
  q[0].uv0 = uvMin;
  q[1].uv0 = {uvMax.x, uvMin.y};
  q[2].uv0 = uvMax;
  q[3].uv0 = {uvMin.x, uvMax.y};
  for (auto& v : q) v.color = c;
  vh.AddUIVertexQuad(q);
}
}  // namespace

void Image::setFillAmount(float f) {
  // Clamping comes before the comparison, so setting 1.5 on a full image causes no rebuild.
  f = Mathf::Clamp01(f);
  if (f == fillAmount_) return;
  fillAmount_ = f;
  SetVerticesDirty();
}

std::shared_ptr<UiTexture> Image::mainTexture() const {
  return sprite_ && sprite_->texture ? sprite_->texture : UiTexture::White();
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  if (RectTransform* rt = rectTransform()) {
    rt->SetSizeWithCurrentAnchors(0, static_cast<float>(sprite_->width));
    rt->SetSizeWithCurrentAnchors(1, static_cast<float>(sprite_->height));
  }
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  // Fits the sprite inside and centres it: a square sprite in a 200x100 rectangle gets 100x100,
  // with 50 free on either side. Zero sizes skip this, as they would be divided by.
  if (preserveAspect_ && sprite_ && sprite_->width > 0 && sprite_->height > 0 && r.width > 0 && r.height > 0) {
    float aspect = static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
    Vector2 c = r.center();
    if (r.width / r.height > aspect) r = {c.x - r.height * aspect * 0.5f, r.y, r.height * aspect, r.height};
    else r = {r.x, c.y - r.width / aspect * 0.5f, r.width, r.width / aspect};
  }
  switch (type_) {
    case Type::Simple: Simple(vh, r); break;
    case Type::Sliced: Sliced(vh, r); break;
    case Type::Filled: Filled(vh, r); break;
  }
}

void Image::Simple(VertexHelper& vh, Rect r) const {
  Vector2 a = sprite_ ? sprite_->uvMin() : Vector2{0, 0}, b = sprite_ ? sprite_->uvMax() : Vector2{1, 1};
  Quad(vh, r, a, b, vertexColor());
}

void Image::Sliced(VertexHelper& vh, Rect r) const {
  if (!sprite_ || !sprite_->texture) return Simple(vh, r);
  const Sprite& s = *sprite_;
  // Turns border pixels into canvas units: with a multiplier of 2, a 12 pixel border is 6 units
  // wide. Zero or less counts as 1.
  const float k = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
  // Borders shrink together when the rectangle is smaller than both of them.
  float l = s.borderLeft * k, rr = s.borderRight * k, b = s.borderBottom * k, t = s.borderTop * k;
  // Borders of 30 and 30 in a width of 40 are both scaled by 2/3 to 20, so the columns meet
  // without overlapping.
  if (l + rr > r.width && l + rr > 0) { float f = r.width / (l + rr); l *= f; rr *= f; }
  if (b + t > r.height && b + t > 0) { float f = r.height / (b + t); b *= f; t *= f; }
  const float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  const float sx = static_cast<float>(s.x), sy = static_cast<float>(s.y), sw = static_cast<float>(s.width), sh = static_cast<float>(s.height);
  // Texture cuts use the unscaled borders, so a shrunken corner still shows its whole art, only
  // smaller.
  const float us[4] = {sx / tw, (sx + static_cast<float>(s.borderLeft)) / tw, (sx + sw - static_cast<float>(s.borderRight)) / tw, (sx + sw) / tw};
  // v runs down from the top, so the bottom row of the rectangle maps to the sprite's last rows.
  const float vs[4] = {(sy + sh) / th, (sy + sh - static_cast<float>(s.borderBottom)) / th, (sy + static_cast<float>(s.borderTop)) / th, sy / th};
  const Color32 c = vertexColor();
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      Rect cell{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
      // Missing borders and a closed middle give cells without area, which need no quad.
      if (cell.width <= 0 || cell.height <= 0) continue;
      Quad(vh, cell, {us[ix], vs[iy + 1]}, {us[ix + 1], vs[iy]}, c);
    }
}

void Image::Filled(VertexHelper& vh, Rect r) const {
  if (fillAmount_ <= 0) return;
  Vector2 uvMin = sprite_ ? sprite_->uvMin() : Vector2{0, 0}, uvMax = sprite_ ? sprite_->uvMax() : Vector2{1, 1};
  const Color32 c = vertexColor();
  if (fillMethod_ != FillMethod::Radial360) {
    Rect f = r;
    if (fillMethod_ == FillMethod::Horizontal) {
      f.width = r.width * fillAmount_;
      if (fillOrigin_ == 1) f.x = r.xMax() - f.width;
    } else {
      f.height = r.height * fillAmount_;
      if (fillOrigin_ == 1) f.y = r.yMax() - f.height;
    }
    // The coordinates are taken against the full rectangle, so the fill uncovers the sprite
    // instead of squeezing it: 0.25 from the left shows its left quarter.
    Vector2 a = UvAt({f.xMin(), f.yMax()}, r, uvMin, uvMax), b = UvAt({f.xMax(), f.yMin()}, r, uvMin, uvMax);
    Quad(vh, f, a, b, c);
    return;
  }
  // A fan from the centre sweeping fillAmount of a turn from the origin side, through every corner it
  // passes so the filled part keeps the rectangle's edges.
  const Vector2 centre = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const float startAngles[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left (from +x, ccw)
  const float start = startAngles[std::clamp(fillOrigin_, 0, 3)];
  // Angles grow counterclockwise, so a clockwise sweep subtracts. Below, s is the angle travelled
  // from the start, in either direction.
  const float dir = fillClockwise_ ? -1.0f : 1.0f;
  const float sweep = fillAmount_ * 2 * kPi;
  std::vector<float> steps;
  const int n = 48;
  // 48 equal slices, both ends included; a full turn has 7.5 degrees in each.
  for (int i = 0; i <= n; ++i) steps.push_back(sweep * static_cast<float>(i) / static_cast<float>(n));
  for (float corner : {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)}) {
    for (int turn = -2; turn <= 2; ++turn) {
      // Puts the corner's angle in terms of travel; whole turns are tried because the plain
      // difference may be negative. In a square filled clockwise from the top, the corner at 135
      // degrees gives -45, and one turn less gives 315. The ends are left out as the slices have
      // them.
      float s = (corner + static_cast<float>(turn) * 2 * kPi - start) * dir;
      if (s > 0 && s < sweep) steps.push_back(s);
    }
  }
  // The fan joins neighbours in this list, so corners must stand in sweep order.
  std::sort(steps.begin(), steps.end());
  auto edge = [&](float s) {
    float a = start + dir * s;
    float dx = std::cos(a), dy = std::sin(a);
    // Distance from the centre to the nearer of the side and top or bottom lines along this
    // direction. Directions parallel to a line get a huge distance instead of a division by zero.
    float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
    return Vector2{centre.x + dx * t, centre.y + dy * t};
  };
  // The helper may already hold vertices, so indices count from here: the centre is base and the
  // first edge point base + 1.
  const int base = vh.currentVertCount();
  UIVertex cv;
  cv.position = centre;
  cv.color = c;
  cv.uv0 = UvAt(centre, r, uvMin, uvMax);
  vh.AddVert(cv);
  for (float s : steps) {
    Vector2 p = edge(s);
    UIVertex v;
    v.position = p;
    v.color = c;
    v.uv0 = UvAt(p, r, uvMin, uvMax);
    vh.AddVert(v);
  }
  // The last triangle ends at base + steps.size(), the last vertex added.
  for (int i = 1; i < static_cast<int>(steps.size()); ++i) vh.AddTriangle(base, base + i, base + i + 1);
}

}  // namespace vq
