// The achievements panel: one entry per achievement of the catalogue, scrolled on opening to the first
// entry that can be claimed; and the home screen's achievements button, whose badge counts the
// achievements with a stage to claim.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"

namespace vq {

class AchieveItem;
class GameObject;
class GenericDictionary;
class RectTransform;
class ScrollRect;
class Text;

class AchieveLayerManager : public Component {
 public:
  static constexpr float ENTRY_HEIGHT = 140;
  static constexpr float SCROLL_SECONDS = 1;

  // Set in the scene.
  Ref<ScrollRect> scrollView;
  Ref<RectTransform> content;
  Prefab itemPre;

  std::vector<Ref<AchieveItem>> items;

  void createList();
  void AutoScroll();
  void Close();
  /// Where AutoScroll moves the list for the k-th entry (from 1) of n in a visible height h.
  static float ScrollTarget(int k, int n, float h);

  void Start() override;
  void OnEnable() override;

 private:
  bool built_ = false;
};

class ButtonAchieve : public Component {
 public:
  static constexpr float REFRESH_DELAY = 0.2f;

  // Set in the scene.
  Ref<GameObject> numNode;
  Ref<Text> numText;

  int num = 0;

  /// Achievements with a claimable stage (at most one each).
  static int ClaimableCount();
  Routine RefreshNum();
  void NotifyClaimAchieve(GenericDictionary* parameters);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace vq
