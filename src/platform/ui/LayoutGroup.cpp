/*
 * Writes the anchors, size and anchored position of a rectangle's active children from its padding
 * and spacing. Arrange lays out a single row or column and hands a vertical group with a column
 * count to ArrangeGrid. ArrangeLayoutGroups walks a tree from the top, so a group has set its
 * children's cross size before those children lay out their own.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace vq {

void LayoutGroup::Arrange() {
  auto* self = dynamic_cast<RectTransform*>(transform());
  if (!self) return;
  const bool vertical = axis == Axis::Vertical;
  std::vector<RectTransform*> kids;
  for (Transform* t : self->children())
    if (auto* r = dynamic_cast<RectTransform*>(t); r && r->gameObject()->activeSelf()) kids.push_back(r);
  if (vertical && columns > 0) {
    ArrangeGrid(self, kids);
    return;
  }
  float total = vertical ? padding.top + padding.bottom : padding.left + padding.right;
  // Spacing counts only between children: three of height 40 with spacing 10 and padding 5 at both
  // ends make 10 + 120 + 20 = 150.
  for (size_t i = 0; i < kids.size(); ++i) {
    Vector2 s = kids[i]->sizeDelta();
    total += (vertical ? s.y : s.x) + (i > 0 ? spacing : 0);
  }
  if (fitContent) self->SetSizeWithCurrentAnchors(vertical ? 1 : 0, total);
  const Rect r = self->rect();
  float cursor = 0;
  for (RectTransform* k : kids) {
    // Children hang from the top-left corner, so the parent's size never moves them.
    k->setAnchors({0, 1}, {0, 1});
    Vector2 size = k->sizeDelta();
    if (controlChildCrossSize) {
      if (vertical) size.x = r.width - padding.left - padding.right;
      else size.y = r.height - padding.top - padding.bottom;
      k->setSizeDelta(size);
    }
    const Vector2 pivot = k->pivot();
    Vector2 pos;
    // The position is that of the pivot, and y points up, so moving down is negative. With top
    // padding 10, height 40 and pivot 0.5, the first child gets y = -10 - 20 = -30.
    if (vertical) pos = {padding.left + pivot.x * size.x, -(padding.top + cursor) - (1 - pivot.y) * size.y};
    else pos = {padding.left + cursor + pivot.x * size.x, -padding.top - (1 - pivot.y) * size.y};
    k->setAnchoredPosition(pos);
    cursor += (vertical ? size.y : size.x) + spacing;
  }
}

void LayoutGroup::ArrangeGrid(RectTransform* self, const std::vector<RectTransform*>& kids) {
  float y = padding.top, rowHeight = 0, x = padding.left;
  for (size_t i = 0; i < kids.size(); ++i) {
    // With 3 columns, indexes 3 and 6 start new rows, each below the tallest child of the row
    // before.
    if (i > 0 && i % static_cast<size_t>(columns) == 0) {
      y += rowHeight + spacing;
      rowHeight = 0;
      x = padding.left;
    }
    RectTransform* k = kids[i];
    k->setAnchors({0, 1}, {0, 1});
    const Vector2 size = k->sizeDelta(), pivot = k->pivot();
    k->setAnchoredPosition({x + pivot.x * size.x, -y - (1 - pivot.y) * size.y});
    x += size.x + spacing;
    rowHeight = std::max(rowHeight, size.y);
  }
  if (fitContent) self->SetSizeWithCurrentAnchors(1, y + rowHeight + padding.bottom);
}

void ArrangeLayoutGroups(Transform* root) {
  GameObject* go = root->gameObject();
  // An inactive object ends the walk for its whole subtree, while a disabled group only skips its
  // own layout.
  if (!go->activeInHierarchy()) return;
  if (auto* g = go->GetComponent<LayoutGroup>(); g && g->enabled()) g->Arrange();
  for (Transform* c : root->children()) ArrangeLayoutGroups(c);
}

}  // namespace vq
