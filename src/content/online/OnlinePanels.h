// The screens of the online services, laid out by code so any canvas can hold them: the leaderboard
// panel (the home scene's copy with mode tabs and periods, the race scene's copy fixed to the raced
// mode) and the daily login-reward panel. Each is built hidden; showing it is the scene's business.
//
// The home scene places them with:
//   menu->rankPanel = BuildHomeRankPanel(canvas->transform());
//   menu->loginRewardPanel = BuildLoginRewardPanel(canvas->transform());
//   OpenLoginRewardWhenDue(menu->loginRewardPanel);  // opens it once when a reward can be claimed
#pragma once
#include <functional>

namespace vq {
class GameObject;
class GameManager;
class Transform;
class RankPracticePanel;
class LoginRewardLayer;
}  // namespace vq

namespace vq::content {

/// The leaderboard with the four mode tabs and the period buttons (1, 7 and 30 days), hidden.
GameObject* BuildHomeRankPanel(Transform* parent);
/// The leaderboard without tabs (the race scene's copy) for the mode raced, hidden; the session's
/// InitLevel fixes its mode.
GameObject* BuildRaceRankPanel(Transform* parent, int mode);
/// The daily login-reward panel, hidden.
GameObject* BuildLoginRewardPanel(Transform* parent);
/// Opens the panel once, as soon as a daily reward can be claimed (looked at every 0.5 s) and, when
/// given, canOpen says the screen is free.
void OpenLoginRewardWhenDue(GameObject* loginRewardPanel, std::function<bool()> canOpen = {});

/// Puts the race scene's leaderboard copy on the race screen, a button for it on the result panel, and
/// hands it to the session manager (which fixes its mode at the start and shows it from the button).
/// Call after the race screen was added.
void AddRaceRankPanel(GameManager* gm);

}  // namespace vq::content
