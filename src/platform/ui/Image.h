// A picture or a plain-colour panel: whole, nine-sliced, or filled by an amount (bars, radial timers).
#pragma once
#include "platform/ui/Graphic.h"

namespace vq {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 bottom, 1 top.
  /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
  using FillOrigin = int;

  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); SetVerticesDirty(); }
  Type type() const { return type_; }
  void setType(Type t) { type_ = t; SetVerticesDirty(); }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) { fillMethod_ = m; SetVerticesDirty(); }
  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1.
  void setFillAmount(float f);
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(FillOrigin o) { fillOrigin_ = o; SetVerticesDirty(); }
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool c) { fillClockwise_ = c; SetVerticesDirty(); }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool p) { preserveAspect_ = p; SetVerticesDirty(); }
  /// Sprite pixels per canvas unit for the slice borders (2 halves them).
  float pixelsPerUnitMultiplier = 1.0f;
  /// Sets the rectangle to the sprite's pixel size.
  void SetNativeSize();

  std::shared_ptr<UiTexture> mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void Simple(VertexHelper& vh, Rect r) const;
  void Sliced(VertexHelper& vh, Rect r) const;
  void Filled(VertexHelper& vh, Rect r) const;
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1.0f;
  FillOrigin fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

}  // namespace vq
