#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"

namespace vq {

void LayoutGroup::Arrange() {
  auto* self = dynamic_cast<RectTransform*>(transform());
  if (!self) return;
  const bool vertical = axis == Axis::Vertical;
  std::vector<RectTransform*> kids;
  for (Transform* t : self->children())
    if (auto* r = dynamic_cast<RectTransform*>(t); r && r->gameObject()->activeSelf()) kids.push_back(r);
  float total = vertical ? padding.top + padding.bottom : padding.left + padding.right;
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
    if (vertical) pos = {padding.left + pivot.x * size.x, -(padding.top + cursor) - (1 - pivot.y) * size.y};
    else pos = {padding.left + cursor + pivot.x * size.x, -padding.top - (1 - pivot.y) * size.y};
    k->setAnchoredPosition(pos);
    cursor += (vertical ? size.y : size.x) + spacing;
  }
}

void ArrangeLayoutGroups(Transform* root) {
  GameObject* go = root->gameObject();
  if (!go->activeInHierarchy()) return;
  if (auto* g = go->GetComponent<LayoutGroup>(); g && g->enabled()) g->Arrange();
  for (Transform* c : root->children()) ArrangeLayoutGroups(c);
}

}  // namespace vq
