// The UI of one engine: the canvases alive, the screen size they scale to, and the draw list they
// produce each frame. The draw list needs no GL, so layout, meshes and hit tests all run headless; the
// renderer hands it to its backend after the 3D scene.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/ui/UiTexture.h"

namespace vq {

class Canvas;
class Graphic;

class UiSystem : public EngineService, public OverlaySource {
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
  /// The renderer's call each frame: the screen size, then the draw list.
  const UiDrawList& BuildOverlay(int widthPixels, int heightPixels) override;

 private:
  int width_ = 1280, height_ = 720;
  std::vector<Canvas*> canvases_;
  UiDrawList list_;
  Engine* engine_ = nullptr;  // whose renderer draws this UI, once Get() made it

};

}  // namespace vq
