/*
 * Turns the live canvases into one draw list and answers hit tests on them. Both paths take the
 * sorted top-level canvases, update their layout and walk each tree for its active graphics, with
 * the clip, alpha and raycast blocking they inherit. Drawing goes from bottom to top and converts
 * canvas units with y upward into pixels with y downward; hit testing goes through the same order
 * backwards. Layout has to come before the walk, because the walk reads the masks' corners.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

struct ClipState {
  bool clipped = false;
  Rect rect;  // canvas units
};

Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Gives the upright box around the four corners, so a rotated mask clips to its bounding box, not
// to its tilted outline.
Rect CanvasBounds(const RectTransform* rt) {
  auto c = rt->GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

/// What a graphic takes from the objects above it: the clip of every RectMask2D, the alpha and raycast
/// blocking of every CanvasGroup.
struct Inherited {
  ClipState clip;
  float alpha = 1.0f;
  bool blocksRaycasts = true;
};

struct Visit {
  Graphic* graphic;
  Inherited in;
};

/// Active graphics in draw order with what they inherit, in one walk down the tree.
void Walk(const Transform* t, Inherited in, bool root, std::vector<Visit>& out) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  if (!root && go->GetComponent<Canvas>()) in = Inherited{};  // a nested canvas starts afresh
  // Masks and groups are gathered before any graphic is recorded, so they also affect graphics on
  // the same object, whatever the component order.
  for (auto& c : go->components()) {
    if (auto* m = dynamic_cast<RectMask2D*>(c.get()); m && m->enabled())
      if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
        Rect r = CanvasBounds(rt);
        in.clip.rect = in.clip.clipped ? Intersect(in.clip.rect, r) : r;
        in.clip.clipped = true;
      }
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
      // Nested groups multiply: 0.5 inside 0.5 gives 0.25. Raycast blocking, once switched off,
      // stays off below until a nested canvas resets it.
      in.alpha *= g->alpha;
      if (!g->blocksRaycasts) in.blocksRaycasts = false;
    }
  }
  for (auto& c : go->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back({g, in});
  // The state is passed by value, so what one child adds doesn't reach its siblings. Parents are
  // recorded before children and so lie beneath them.
  for (const Transform* ch : t->children()) Walk(ch, in, false, out);
}

std::vector<Visit> Visits(const Canvas* c) {
  std::vector<Visit> out;
  Walk(c->transform(), Inherited{}, true, out);
  return out;
}

// Clamps before the cast so that a bright tint saturates and doesn't wrap: 200 × 1.5 = 300 becomes
// 255.
uint8_t Mul(uint8_t a, float f) {
  return static_cast<uint8_t>(std::lround(std::clamp(a * f, 0.0f, 255.0f)));
}

}  // namespace

UiSystem& UiSystem::Get() {
  Engine& e = *Engine::current();
  // The renderer is made first so that it outlives the UI that it draws.
  RenderSystem& renderer = e.service<RenderSystem>();
  UiSystem& ui = e.service<UiSystem>();
  // A set engine_ also marks the UI as added to the renderer, so later calls don't add it twice.
  if (!ui.engine_) {
    ui.engine_ = &e;
    renderer.AddOverlay(&ui);
    if (Application::screenWidth() > 0 && Application::screenHeight() > 0)
      ui.SetScreenSize(Application::screenWidth(), Application::screenHeight());
  }
  return ui;
}

UiSystem::~UiSystem() {
  // A UI that didn't come through Get was not added to a renderer here, so there is nothing to
  // remove.
  if (!engine_) return;
  if (RenderSystem* renderer = engine_->findService<RenderSystem>()) renderer->RemoveOverlay(this);
}

const UiDrawList& UiSystem::BuildOverlay(int widthPixels, int heightPixels) {
  SetScreenSize(widthPixels, heightPixels);
  return BuildDrawList();
}

void UiSystem::SetScreenSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void UiSystem::Register(Canvas* c) {
  // A canvas listed twice would be drawn and hit twice.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::Unregister(Canvas* c) { std::erase(canvases_, c); }

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled()) continue;
    Transform* p = c->transform()->parent();
    if (p && p->gameObject()->GetComponentInParent<Canvas>()) continue;  // drawn with its parent canvas
    out.push_back(c);
  }
  // The stable sort keeps canvases of equal sortingOrder in the order they were registered.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSystem::UpdateLayout() {
  for (Canvas* c : SortedCanvases()) c->UpdateLayout();
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screen) const {
  std::vector<Graphic*> hits;
  auto canvases = SortedCanvases();
  for (Canvas* c : canvases) c->UpdateLayout();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    // The point is converted for each canvas, as each has its own scale.
    Vector2 p = (*it)->ScreenToCanvas(screen);
    auto visits = Visits(*it);
    for (auto v = visits.rbegin(); v != visits.rend(); ++v) {
      if (!v->graphic->raycastTarget || !v->in.blocksRaycasts) continue;
      if (v->in.clip.clipped && !v->in.clip.rect.Contains(p)) continue;
      if (v->graphic->Raycast(p)) hits.push_back(v->graphic);
    }
  }
  return hits;
}

const UiDrawList& UiSystem::BuildDrawList() {
  // The list is refilled in place, so a reference from an earlier call shows the new content.
  list_.Clear();
  for (Canvas* canvas : SortedCanvases()) {
    canvas->UpdateLayout();
    const float s = canvas->scaleFactor();
    const float h = static_cast<float>(height_);
    for (const Visit& visit : Visits(canvas)) {
      Graphic* g = visit.graphic;
      const Inherited& in = visit.in;
      // Zero alpha only skips drawing; RaycastAll doesn't look at alpha, so such a graphic can
      // still be hit.
      if (in.alpha <= 0.0f) continue;
      const VertexHelper& vh = g->mesh();
      if (vh.indices().empty()) continue;
      Color tint = g->tint();
      tint.a *= in.alpha;
      std::shared_ptr<UiTexture> tex = g->mainTexture();
      if (!tex) tex = UiTexture::White();

      UiDrawBatch* batch = list_.batches.empty() ? nullptr : &list_.batches.back();
      int cx = 0, cy = 0, cw = 0, ch = 0;
      if (in.clip.clipped) {
        // Edges round outward so that partly covered pixels stay visible, and the flip makes yMax
        // the top. With scale 2, h = 720 and y from 10 to 20.25, the top is floor(679.5) = 679,
        // the bottom 700 and the height 21.
        cx = static_cast<int>(std::floor(in.clip.rect.xMin() * s));
        cw = static_cast<int>(std::ceil(in.clip.rect.xMax() * s)) - cx;
        cy = static_cast<int>(std::floor(h - in.clip.rect.yMax() * s));
        ch = static_cast<int>(std::ceil(h - in.clip.rect.yMin() * s)) - cy;
      }
      // Only the last batch may be extended; joining an earlier one would draw this graphic
      // beneath those in between.
      bool same = batch && batch->texture == tex && batch->clipped == in.clip.clipped &&
                  (!in.clip.clipped || (batch->clipX == cx && batch->clipY == cy && batch->clipW == cw && batch->clipH == ch));
      if (!same) {
        list_.batches.push_back({tex, static_cast<int>(list_.indices.size()), 0, in.clip.clipped, cx, cy, cw, ch});
        // Adding a batch can move the array, so the pointer is taken anew.
        batch = &list_.batches.back();
      }
      const glm::mat4& m = g->transform()->localToWorldMatrix();
      // Mesh indices count from the graphic's own first vertex, so they are shifted by what the
      // list already holds: after 8 vertices, index 2 becomes 10.
      const uint32_t base = static_cast<uint32_t>(list_.vertices.size());
      const bool plain = tint == Color::white();
      // Labels land on whole screen pixels so their glyphs stay sharp wherever the layout puts them.
      float snapX = 0, snapY = 0;
      if (dynamic_cast<const Text*>(g)) {
        // The fourth matrix column holds the label's origin. An origin at pixel 100.3 gives snapX
        // = -0.3, and the whole label shifts by that, keeping its shape.
        float ox = m[3].x * s, oy = h - m[3].y * s;
        snapX = std::round(ox) - ox;
        snapY = std::round(oy) - oy;
      }
      for (const UIVertex& v : vh.vertices()) {
        glm::vec4 p = m * glm::vec4(v.position.x, v.position.y, 0, 1);
        // The shift is in pixels, hence the division by the scale; y is subtracted because screen
        // y runs downward.
        p.x += snapX / s;
        p.y -= snapY / s;
        if (plain)
          list_.vertices.push_back({p.x * s, h - p.y * s, v.uv0.x, v.uv0.y, v.color.r, v.color.g, v.color.b, v.color.a});
        else
          list_.vertices.push_back({p.x * s, h - p.y * s, v.uv0.x, v.uv0.y, Mul(v.color.r, tint.r), Mul(v.color.g, tint.g),
                                    Mul(v.color.b, tint.b), Mul(v.color.a, tint.a)});
      }
      for (int i : vh.indices()) list_.indices.push_back(base + static_cast<uint32_t>(i));
      batch->indexCount += static_cast<int>(vh.indices().size());
    }
  }
  return list_;
}

}  // namespace vq
