#include "content/home/HomePanels.h"

namespace vq::content {

GameObject* BuildRankPanel(Transform*) { return nullptr; }
GameObject* BuildLoginRewardPanel(Transform*) { return nullptr; }
void BuildGarageViews(GameObject*, GameObject*) {}

}  // namespace vq::content
