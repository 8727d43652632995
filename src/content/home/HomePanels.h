// The home scene's panels, one builder each. The settings panel and the update panel are here; the
// coin, gem, profile, leaderboard, daily-reward and achievement panels and the garage's editing views
// come with their own screens: until then their builders return null and the menu's openers say the
// panel is coming.
#pragma once

namespace vq {
class Button;
class GameObject;
class Transform;
}  // namespace vq

namespace vq::content {

struct SettingsPanelParts {
  GameObject* root = nullptr;
  Button* close = nullptr;
};
/// Steering, throttle, graphics, sound and music volume, effects and camera shake.
SettingsPanelParts BuildSettingsPanel(Transform* parent);

struct UpdatePanelParts {
  GameObject* root = nullptr;  // carries the PanelUpdate
  Button* update = nullptr;
  Button* close = nullptr;
};
UpdatePanelParts BuildUpdatePanel(Transform* parent);

GameObject* BuildCoinPanel(Transform* parent);
GameObject* BuildGemPanel(Transform* parent);
GameObject* BuildProfilePanel(Transform* parent);
GameObject* BuildRankPanel(Transform* parent);
GameObject* BuildLoginRewardPanel(Transform* parent);
GameObject* BuildAchievePanel(Transform* parent);
/// Fills the garage's editing view (the bike list in carsNode, the upgrade rows in upgradesNode).
void BuildGarageViews(GameObject* carsNode, GameObject* upgradesNode);

}  // namespace vq::content
