// The UI of one engine: the canvases alive, the screen size they scale to, and the draw list they
// produce each frame. The draw list needs no GL, so layout, meshes and hit tests all run headless; the
// GL overlay pass only uploads and draws it.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiTexture.h"

namespace vq {

class Canvas;
class Graphic;
class OverlayPass;

struct UiDrawVertex {
  float x, y;  // screen pixels, origin top-left
  float u, v;
  uint8_t r, g, b, a;
};

/// Triangles that share one texture and one clip rectangle.
struct UiDrawBatch {
  std::shared_ptr<UiTexture> texture;
  int firstIndex = 0, indexCount = 0;
  bool clipped = false;
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // screen pixels, origin top-left
};

struct UiDrawList {
  std::vector<UiDrawVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawBatch> batches;
  void Clear() { vertices.clear(); indices.clear(); batches.clear(); }
};

class UiSystem : public EngineService {
 public:
  /// The UI of the current engine (made on first use).
  static UiSystem& Get();
  ~UiSystem() override;

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  /// The window or phone screen in pixels; the renderer sets it each frame, tests set it directly.
  void SetScreenSize(int width, int height);

  void Register(Canvas* c);
  void Unregister(Canvas* c);
  /// Live, active canvases from the bottom one to the top one.
  std::vector<Canvas*> SortedCanvases() const;
  /// Lays out every canvas.
  void UpdateLayout();
  /// Graphics hit at a screen point, topmost first: raycast targets only, inside their masks, not
  /// under a group that blocks no raycasts.
  std::vector<Graphic*> RaycastAll(Vector2 screen) const;
  /// Lays out and fills the draw list of every canvas.
  const UiDrawList& BuildDrawList();
  const UiDrawList& drawList() const { return list_; }

 private:
  int width_ = 1280, height_ = 720;
  std::vector<Canvas*> canvases_;
  UiDrawList list_;
  std::unique_ptr<OverlayPass> overlay_;
};

}  // namespace vq
