// Base of everything the canvas draws: a coloured mesh in its RectTransform, rebuilt when marked dirty
// and then rewritten by the object's active mesh effects.
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTexture.h"
#include "platform/ui/UiVertex.h"

namespace vq {

class Canvas;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c);
  /// Whether pointer hits stop at this graphic (labels and backgrounds that must not block turn it off).
  bool raycastTarget = true;
  /// A colour multiplied in at draw time (button tints); does not rebuild the mesh.
  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  virtual std::shared_ptr<UiTexture> mainTexture() const { return UiTexture::White(); }

  void SetVerticesDirty() { dirty_ = true; }
  /// The mesh as drawn, in local units around the pivot: built, then passed through every active effect.
  const VertexHelper& mesh();
  /// Whether a canvas point hits this graphic (inside its rectangle).
  virtual bool Raycast(Vector2 canvasPoint) const;

  void OnEnable() override { dirty_ = true; }

 protected:
  /// Fills vh with this graphic's own mesh; the default is one quad over the rectangle.
  virtual void OnPopulateMesh(VertexHelper& vh);
  /// True when something the mesh depends on changed outside the graphic's own setters.
  virtual bool NeedsRebuild() const { return false; }
  Color32 vertexColor() const { return Color32::From(color_); }

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool dirty_ = true;
  uint64_t builtGeometry_ = 0;
  VertexHelper mesh_;
};

/// A component that rewrites its graphic's mesh each time the mesh is rebuilt, while it is active.
class BaseMeshEffect : public Component {
 public:
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Graphic* graphic() const { return GetComponent<Graphic>(); }
};

}  // namespace vq
