// Colours each character of a label with a top, centre and bottom colour by cutting its quad into an
// upper and a lower half.
#pragma once
#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"

namespace vq {

class TextVerticalGradient3 : public BaseMeshEffect {
 public:
  Color colorTop{1, 0, 0, 1};
  Color colorCenter{0, 0, 1, 1};
  Color colorBottom{0, 1, 0, 1};
  /// Multiply the gradient by each character's own colour instead of replacing it.
  bool MultiplyTextColor = false;

  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace vq
