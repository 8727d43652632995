// Drawing the game's interface pictures by code: a painter of soft-edged shapes into one cell of a
// texture, and an atlas that hands out cells and registers each picture as a sprite under its path.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiTexture.h"

namespace vq::content {

inline constexpr float kSpritePi = 3.14159265f;

struct P {
  float x, y;
};

/// Paints into one cell of the atlas; coordinates are in cell pixels, y down, with soft edges.
class Painter {
 public:
  Painter(UiTexture& t, int ox, int oy, int w, int h) : t_(t), ox_(ox), oy_(oy), w_(w), h_(h) {}

  /// Coverage from a signed distance (negative inside), a pixel wide edge.
  template <class F>
  void Fill(Color c, F&& sd) {
    FillBox(c, 0, 0, static_cast<float>(w_), static_cast<float>(h_), sd);
  }
  /// The same, looking only at pixels within the box (the shape must lie inside it).
  template <class F>
  void FillBox(Color c, float bx0, float by0, float bx1, float by1, F&& sd) {
    const int x0 = std::max(0, static_cast<int>(bx0) - 1), x1 = std::min(w_, static_cast<int>(bx1) + 2);
    const int y0 = std::max(0, static_cast<int>(by0) - 1), y1 = std::min(h_, static_cast<int>(by1) + 2);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        float d = sd(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        float a = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (a > 0) Blend(x, y, c, a);
      }
  }
  void Circle(float cx, float cy, float r, Color c) {
    FillBox(c, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
  }
  void Ring(float cx, float cy, float r, float width, Color c) {
    const float o = r + width;
    FillBox(c, cx - o, cy - o, cx + o, cy + o,
            [&](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - width * 0.5f; });
  }
  void RoundRect(float x0, float y0, float x1, float y1, float r, Color c) {
    FillBox(c, x0, y0, x1, y1, [&](float x, float y) {
      float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
      float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
      return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    });
  }
  /// Clears a disc back to transparent (a hole through what was painted).
  void Punch(float cx, float cy, float r) {
    const int x0 = std::max(0, static_cast<int>(cx - r) - 1), x1 = std::min(w_, static_cast<int>(cx + r) + 2);
    const int y0 = std::max(0, static_cast<int>(cy - r) - 1), y1 = std::min(h_, static_cast<int>(cy + r) + 2);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) - r;
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        uint8_t* px = t_.pixel(ox_ + x, oy_ + y);
        px[3] = static_cast<uint8_t>(std::lround(px[3] * (1.0f - cover)));
      }
  }
  /// A band from y0 to y1 blending from `top` to `bottom` (hard edges: a backdrop).
  void VerticalGradient(float y0, float y1, Color top, Color bottom) {
    const int a = std::max(0, static_cast<int>(y0)), b = std::min(h_, static_cast<int>(std::ceil(y1)));
    for (int y = a; y < b; ++y) {
      const float t = y1 > y0 ? (static_cast<float>(y) + 0.5f - y0) / (y1 - y0) : 0;
      const Color c = Color::Lerp(top, bottom, std::clamp(t, 0.0f, 1.0f));
      for (int x = 0; x < w_; ++x) Blend(x, y, c, 1);
    }
  }
  /// Any simple polygon, 4x4 samples a pixel (even-odd rule). Each sample row finds where the edges
  /// cross it once, so the cost grows with the rows, not with samples times edges.
  void Polygon(const std::vector<P>& pts, Color c) {
    if (pts.size() < 3) return;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const P& q : pts) {
      minX = std::min(minX, q.x);
      maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y);
      maxY = std::max(maxY, q.y);
    }
    const int x0 = std::max(0, static_cast<int>(minX) - 1), x1 = std::min(w_, static_cast<int>(maxX) + 2);
    const int y0 = std::max(0, static_cast<int>(minY) - 1), y1 = std::min(h_, static_cast<int>(maxY) + 2);
    if (x0 >= x1 || y0 >= y1) return;
    std::vector<int> hits(static_cast<size_t>(x1 - x0));
    std::vector<float> xs;
    for (int y = y0; y < y1; ++y) {
      std::fill(hits.begin(), hits.end(), 0);
      for (int sy = 0; sy < 4; ++sy) {
        const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4;
        xs.clear();
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
          if ((pts[i].y > py) != (pts[j].y > py))
            xs.push_back((pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x);
        if (xs.empty()) continue;
        std::sort(xs.begin(), xs.end());
        // A sample is inside when an odd number of crossings lie to its right.
        size_t passed = 0;
        for (int x = x0; x < x1; ++x)
          for (int sx = 0; sx < 4; ++sx) {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4;
            while (passed < xs.size() && xs[passed] <= px) ++passed;
            if ((xs.size() - passed) % 2 == 1) ++hits[static_cast<size_t>(x - x0)];
          }
      }
      for (int x = x0; x < x1; ++x)
        if (int n = hits[static_cast<size_t>(x - x0)]) Blend(x, y, c, static_cast<float>(n) / 16.0f);
    }
  }
  void Star(float cx, float cy, float r, int points, float inner, Color c, float rot = -kSpritePi / 2) {
    std::vector<P> pts;
    for (int i = 0; i < points * 2; ++i) {
      float a = rot + static_cast<float>(i) * kSpritePi / static_cast<float>(points), rr = i % 2 ? r * inner : r;
      pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    Polygon(pts, c);
  }
  void Line(float x0, float y0, float x1, float y1, float width, Color c) {
    const float h = width;
    FillBox(c, std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h, [&](float x, float y) {
      float dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
      float t = l2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / l2, 0.0f, 1.0f) : 0;
      return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - width * 0.5f;
    });
  }
  /// A character of the default bold font centred at (cx, cy).
  void Glyph(char32_t ch, float cx, float cy, int px, Color c) {
    auto font = Font::DefaultBold();
    if (!font) return;
    const GlyphInfo& g = font->Glyph(ch, px);
    const UiTexture& atlas = *font->atlas();
    int gx = static_cast<int>(g.uvMin.x * static_cast<float>(atlas.width())), gy = static_cast<int>(g.uvMin.y * static_cast<float>(atlas.height()));
    int x0 = static_cast<int>(std::round(cx - static_cast<float>(g.width) / 2.0f)), y0 = static_cast<int>(std::round(cy - static_cast<float>(g.height) / 2.0f));
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        float a = atlas.alpha(gx + x, gy + y) / 255.0f;
        if (a > 0 && x0 + x >= 0 && x0 + x < w_ && y0 + y >= 0 && y0 + y < h_) Blend(x0 + x, y0 + y, c, a);
      }
  }

 private:
  void Blend(int x, int y, Color c, float a) {
    uint8_t* px = t_.pixel(ox_ + x, oy_ + y);
    float sa = c.a * a, da = px[3] / 255.0f;
    if (sa >= 1.0f) {  // opaque: the colour replaces what was there
      px[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      px[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      px[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      px[3] = 255;
      return;
    }
    float oa = sa + da * (1 - sa);
    auto mix = [&](float s, uint8_t d) {
      return oa > 0 ? static_cast<uint8_t>(std::lround((s * sa + d / 255.0f * da * (1 - sa)) / oa * 255)) : uint8_t{0};
    };
    px[0] = mix(c.r, px[0]);
    px[1] = mix(c.g, px[1]);
    px[2] = mix(c.b, px[2]);
    px[3] = static_cast<uint8_t>(std::lround(oa * 255));
  }
  UiTexture& t_;
  int ox_, oy_, w_, h_;
};

/// Cells of a fixed size in one texture, filled left to right, top to bottom. The texture starts one row
/// of cells tall and grows, up to `height`, only as far down as the pictures reach, so a half-empty atlas
/// costs only the rows it uses. The pictures are painted the first time the texture's pixels are needed
/// (drawn, or read), not when they are added: a screen that is built but never shown costs no pixels.
struct Atlas {
  Atlas(int width, int height, int cell)
      : tex(std::make_shared<UiTexture>(width, 1)), w(width), cellSize(cell),
        jobs(std::make_shared<std::vector<std::function<void(UiTexture&)>>>()) {
    // The jobs go with the paint once it has run (the image lets it go), so they cost nothing after.
    tex->PaintLater([jobs = jobs](OverlayImage& image) {
      for (auto& job : *jobs) job(static_cast<UiTexture&>(image));
    });
    tex->Grow(width, std::min(cell, height));
  }
  std::shared_ptr<UiTexture> tex;
  int w, cellSize;
  int next = 0;
  /// Paints a size x size picture centred in the next cell and registers it as a sprite (border: nine-slice).
  /// `paint` runs later, so it keeps copies of what it draws from.
  template <class F>
  std::shared_ptr<Sprite> Add(const std::string& path, int size, F&& paint, float border = 0) {
    const int cols = w / cellSize;
    const int cx = (next % cols) * cellSize, cy = (next / cols) * cellSize;
    ++next;
    const int off = (cellSize - size) / 2;
    Reach(cy + off + size);
    Later(cx + off, cy + off, size, size, [paint = std::forward<F>(paint), size](Painter& p) { paint(p, static_cast<float>(size)); });
    return Register(path, cx + off, cy + off, size, size, border);
  }
  /// The same for a picture of any size, in as many cells as it needs along the row.
  template <class F>
  std::shared_ptr<Sprite> AddRect(const std::string& path, int width, int height, F&& paint, float border = 0) {
    const int cols = w / cellSize;
    const int span = (width + cellSize - 1) / cellSize;
    if (next % cols + span > cols) next += cols - next % cols;
    const int cx = (next % cols) * cellSize, cy = (next / cols) * cellSize;
    next += span;
    const int ox = (span * cellSize - width) / 2, oy = (cellSize - std::min(height, cellSize)) / 2;
    Reach(cy + oy + height);
    Later(cx + ox, cy + oy, width, height, [paint = std::forward<F>(paint), width, height](Painter& p) {
      paint(p, static_cast<float>(width), static_cast<float>(height));
    });
    return Register(path, cx + ox, cy + oy, width, height, border);
  }
  std::shared_ptr<Sprite> Register(const std::string& path, int x, int y, int width, int height, float border);
  /// The sprites so far, in order. `Register` only keeps them here and touches nothing outside the atlas,
  /// so an atlas can be made on a worker thread; `Publish` puts them under their paths (main thread).
  std::vector<std::shared_ptr<Sprite>> sprites;
  void Publish() const;
  /// Makes the texture tall enough for rows down to `bottom`, in whole cells.
  void Reach(int bottom) {
    const int rows = (std::max(bottom, cellSize) + cellSize - 1) / cellSize;
    tex->Grow(w, rows * cellSize);
  }

 private:
  template <class F>
  void Later(int x, int y, int width, int height, F&& paint) {
    if (tex->painted()) {  // already shown: paint now, as a texture that is drawn must be whole
      Painter p(*tex, x, y, width, height);
      paint(p);
      return;
    }
    jobs->push_back([x, y, width, height, paint = std::forward<F>(paint)](UiTexture& t) mutable {
      Painter p(t, x, y, width, height);
      paint(p);
    });
  }
  std::shared_ptr<std::vector<std::function<void(UiTexture&)>>> jobs;
};

Color Hsv(float h, float s, float v);

}  // namespace vq::content
