// Mesh effects that keep labels readable over the road: a drop shadow, or an outline made of four
// shadows around the text. Both draw copies of the mesh under it, in the effect colour.
#pragma once
#include "platform/ui/Graphic.h"

namespace vq {

class Shadow : public BaseMeshEffect {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1.5f, -1.5f};
  /// Multiply the copy's alpha by the graphic's own (so a fading label fades its shadow).
  bool useGraphicAlpha = true;
  void ModifyMesh(VertexHelper& vh) override;

 protected:
  /// Puts one shadow copy of the mesh per offset underneath it.
  void AddCopies(VertexHelper& vh, const std::vector<Vector2>& offsets);
};

class Outline : public Shadow {
 public:
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace vq
