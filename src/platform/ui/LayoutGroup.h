// Lays the active children of a rectangle out in a row or a column (lists, reward strips, tab bars),
// and can grow the rectangle to fit them so a scroll view knows how far it may scroll.
#pragma once
#include "platform/core/Component.h"
#include <vector>

#include "platform/ui/RectTransform.h"

namespace vq {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  enum class Axis { Horizontal, Vertical };
  Axis axis = Axis::Vertical;
  RectOffset padding;
  float spacing = 0;
  /// Children take the full cross size (the width of a column, the height of a row) less the padding.
  bool controlChildCrossSize = true;
  /// The rectangle grows or shrinks along the axis to fit its children exactly.
  bool fitContent = false;
  /// Above 0 (vertical only): a grid, this many children a row, each keeping its own size.
  int columns = 0;

  /// Places the children now (the canvas also does it before every draw and hit test).
  void Arrange();
  void LateUpdate() override { Arrange(); }

 private:
  void ArrangeGrid(RectTransform* self, const std::vector<RectTransform*>& kids);
};

/// Arranges every active layout group of a tree, parents before children.
void ArrangeLayoutGroups(Transform* root);

}  // namespace vq
