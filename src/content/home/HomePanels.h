// The home scene's panels, one builder each. The settings panel and the update panel are here, the
// leaderboard and daily-reward panels with the online screens (content/online/OnlinePanels.h) and the
// garage's editing views in content/garage/GarageViews.h; the coin, gem, profile and achievement panels
// come with their own screens: until then their builders return null and the menu's openers say the
// panel is coming.
#pragma once
#include "game/config/GameTypes.h"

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

/// The coin or gem offer (its root carries the CurrencyPanel), hidden.
GameObject* BuildCurrencyPanel(Transform* parent, MoneyType moneyType);
GameObject* BuildCoinPanel(Transform* parent);
GameObject* BuildGemPanel(Transform* parent);
GameObject* BuildProfilePanel(Transform* parent);
GameObject* BuildAchievePanel(Transform* parent);

}  // namespace vq::content
