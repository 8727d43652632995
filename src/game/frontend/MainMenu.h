// The home scene's root controller. When the scene starts it marks the scene kind as HOME, resets the
// frame rate and game clock, writes the first-run defaults, starts the home music, hides the banner and,
// once per installation, measures the graphics quality level the device holds. While the scene runs it
// checks on a lengthening interval for a newer version, switches the garage between its showroom and
// editing views and opens the home scene's panels.
#pragma once
#include <cstdint>
#include <string>

#include "game/config/GameTypes.h"
#include "game/frontend/FpsReadout.h"
#include "game/frontend/VersionCheck.h"
#include "platform/core/Component.h"

namespace vq {

class Text;
class HomeContext;
class PanelUpdate;
class MouseOrbit;
class BikeSelect;

class MainMenu : public Component {
 public:
  static constexpr const char* UPDATE_HINT_TIME_KEY = "update_hint_time";
  static constexpr const char* RACE_MUSIC_OBJECT = "LevelMusic(Clone)";

  // Panels, set in the scene (a panel not built yet stays empty; its opener then says so).
  Ref<GameObject> coinPanel;
  Ref<GameObject> gemPanel;
  Ref<GameObject> settingPanel;
  Ref<GameObject> profilePanel;
  Ref<GameObject> rankPanel;
  Ref<GameObject> loginRewardPanel;
  Ref<GameObject> achievePanel;
  Ref<GameObject> panelUpdate;  // carries a PanelUpdate

  // Garage views, set in the scene.
  Ref<GameObject> garageBtn;
  Ref<GameObject> endEditBtn;
  Ref<GameObject> carsNode;
  Ref<GameObject> upgradesNode;
  Ref<GameObject> playButton;
  Ref<GameObject> buyDressButton;
  Ref<GameObject> btnUpdate;
  Ref<MouseOrbit> cameraController;
  /// The garage's bike selector, found on the menu's own object when the menu starts.
  Ref<BikeSelect> bikeSelect;
  /// Shows the frame rate when set.
  Ref<Text> fpsText;

  VersionCountdown versionCountdown;
  float timeFps() const { return fps_.timeFps; }
  int32_t frameCnt = 0;
  int32_t frameFps() const { return fps_.frameFps; }
  int32_t currentDressId = 0;
  bool isEditing() const { return editing_; }
  /// True once the graphics test has ended (or found a stored result).
  bool graphicTestDone() const { return graphicTestDone_; }

  void StartEditing();
  void EndEditing();

  /// A colour or decal was chosen: the play button for an owned item, the buy button for one to buy,
  /// neither for a bike not owned.
  void RefreshBuyDressButtons(int dressId);
  /// Whether the selected bike owns item currentDressId of the open kind.
  bool haveDress() const;
  /// Buys the chosen item for 30 gems.
  void TouchBuyDress();

  void ShowCoinPanel() { ShowCurrencyPanel(MoneyType::COIN); }
  void ShowGemPanel() { ShowCurrencyPanel(MoneyType::GEM); }
  void ShowCurrencyPanel(MoneyType moneyType);
  void ShowRankPanel() { ShowExclusive(rankPanel, "leaderboards"); }
  void ShowProfilePanel() { ShowExclusive(profilePanel, "profile"); }
  void ShowSettingPanel() { ShowExclusive(settingPanel, "settings"); }
  void ShowLoginRewardPanel() { ShowExclusive(loginRewardPanel, "daily rewards"); }
  void ShowAchievePanel() { ShowExclusive(achievePanel, "achievements"); }
  /// Deactivates the gem, coin, settings, leaderboard and achievements panels (profile and daily
  /// rewards stay as they are).
  void HidePanels();

  void ShowUpdatePanel();
  void CloseUpdatePanel();
  /// True when the update panel was shown.
  bool CheckVersion();

  void OpenAPP(const std::string& packageName);
  void OpenDeveloper();
  void LoadLevel(const std::string& name);
  void Exit();
  static void SetTrue(GameObject* target);
  static void SetFalse(GameObject* target);
  static void ToggleObject(GameObject* target);
  void PlayButtonSound();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ShowExclusive(const Ref<GameObject>& panel, const char* what);
  void ShowPanel(const Ref<GameObject>& panel, const char* what);
  void SetUpdateText();
  Routine InitRecommendGraphic();

  Ref<HomeContext> ctx_;
  FpsReadout fps_;
  bool editing_ = false;
  bool graphicTestDone_ = false;
  bool saidReady_ = false;
};

}  // namespace vq
