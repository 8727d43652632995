/*
 * Builders that create nothing: the panel builders return null whatever the parent, so callers
 * must check the result, and BuildGarageViews leaves both arguments untouched.
 */
#include "content/home/HomePanels.h"

namespace vq::content {

GameObject* BuildCoinPanel(Transform*) { return nullptr; }
GameObject* BuildGemPanel(Transform*) { return nullptr; }
GameObject* BuildProfilePanel(Transform*) { return nullptr; }
GameObject* BuildRankPanel(Transform*) { return nullptr; }
GameObject* BuildLoginRewardPanel(Transform*) { return nullptr; }
GameObject* BuildAchievePanel(Transform*) { return nullptr; }
void BuildGarageViews(GameObject*, GameObject*) {}

}  // namespace vq::content
