// The root of a UI tree: scales a 1280x720 reference layout to the screen and draws its graphics in
// hierarchy order (later siblings on top). Canvases with a higher sorting order draw above lower ones.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace vq {

class Graphic;

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  Vector2 referenceResolution{1280, 720};
  /// 0 scales by width, 1 by height, between blends the two (logarithmically). Landscape layouts keep
  /// their height at 720 units and grow wider on long phones.
  float matchWidthOrHeight = 1.0f;

  /// Canvas units to screen pixels.
  float scaleFactor() const;
  /// The canvas rectangle in canvas units (1280x720 at the reference size; 1600x720 at 2400x1080).
  Vector2 size() const;
  /// Sizes the root rectangle for the current screen and places every rectangle under it.
  void UpdateLayout();
  /// Active graphics in draw order (first drawn first).
  std::vector<Graphic*> CollectGraphics() const;
  /// Screen pixels (origin top-left, y down) to canvas units (origin bottom-left, y up), and back.
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvasPoint) const;
  RectTransform* rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

/// Fades and blocks a subtree: alpha multiplies every graphic below; without interactable or
/// blocksRaycasts the subtree ignores the pointer.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// Clips the graphics below to this rectangle (axis-aligned in canvas space), also for pointer hits.
class RectMask2D : public Component {};

/// A canvas object at the root of the scene: Canvas on a stretched RectTransform.
Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0);

}  // namespace vq
