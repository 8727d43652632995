// The leaderboard panel: one race mode over one period, the player's own row highlighted and scrolled
// into view. The home scene's copy has a column of mode tabs (ENDLESS, TIME, DISTANCE, MARATHON) and
// period buttons; the race scene's copy has no tabs and is fixed to the raced mode by InitLevel. It asks
// the leaderboard client for data and rebuilds whenever "rank_receive" names its mode, so a change of
// tab or period shows the cached list at once and the fresh one when it arrives.
#pragma once
#include "game/common/GenericDictionary.h"
#include "game/common/Service.h"
#include "game/online/OnlinePanelServices.h"
#include "game/race/RaceParts.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"

namespace vq {

class RectTransform;
class GameObject;
class RankLevelTab;

enum class RankType { NONE = 0, NORMAL = 1, FUNKY = 2 };

class RankPracticePanel : public Component, public RankPanelView {
 public:
  static constexpr int OFFERED_MODES[] = {9901, 9902, 9903, 9905};

  void InitLevel(int l) override;
  void reCreateList();
  void RequestForLevel();
  RankLevelTab* CreateTab(int idx, int modeCode);
  Routine setScrollPosY(float y);
  void Close();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRankReceive(GenericDictionary* param);
  void OnLevelChoose(GenericDictionary* param);
  void OnPeriodChoose(GenericDictionary* param);

  int level = 9901;
  int daysRange = 1;
  float itemHeight = 100;
  RankType rankType = RankType::NORMAL;

  // Set in the scene.
  Ref<RectTransform> scrollView;
  Ref<RectTransform> content;
  Prefab itemPre;
  Ref<GameObject> levelsNode;  // absent or inactive in the race scene's copy
  Prefab tabPrefab;
  Ref<GameObject> loadingNode;

  /// The leaderboards it shows; set by the scene's builder.
  Service<RankBoards> boards;
};

}  // namespace vq
