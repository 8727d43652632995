// The two race-choice screens: the mode selector (race mode and traffic direction) and the scenery
// selector (scenery and weather, and the start of the race). Each stores every choice as it is made,
// announces the stored choice when it starts so its items highlight it, and scrolls its row to the
// chosen item.
#pragma once
#include <memory>
#include <vector>

#include "game/config/GameTypes.h"
#include "platform/core/Component.h"

namespace vq {

class RectTransform;
class Slider;
class HomeContext;
class GenericDictionary;
struct AsyncOperation;

class SingleModeSelect : public Component {
 public:
  SinglePlayMode selectedMode = SinglePlayMode::ENDLESS;
  WayDireMode wayDire = WayDireMode::ONE;
  // Set in the scene: the visible area of the row and the row of mode items.
  Ref<RectTransform> scrollView;
  Ref<RectTransform> content;
  std::vector<SinglePlayMode> modes;
  int32_t selectedIdx = 0;

  void FindSelectedIdx();
  void AutoScroll(bool instant);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnModeSelect(GenericDictionary* bag);
  void OnWaySelect(GenericDictionary* bag);
};

class SingleSceneSelect : public Component {
 public:
  static constexpr const char* RACE_SCENE = "SinglePlay";

  PlaySceneType selectedScene = PlaySceneType::Forest;
  WeatherMode weatherMode = WeatherMode::NOON;
  // Set in the scene.
  Ref<RectTransform> scrollView;
  Ref<RectTransform> content;
  Ref<GameObject> loading;
  Ref<Slider> LoadingBar;
  std::vector<PlaySceneType> sceneTypes;
  int32_t selectedIdx = 0;

  void FindSelectedIdx();
  void AutoScroll(bool instant);
  /// Shows the loading overlay and loads the race in the background, the bar following its progress.
  void StartLevel();
  const std::shared_ptr<AsyncOperation>& loadOperation() const { return load_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnSceneSelect(GenericDictionary* bag);
  void OnWeatherSelect(GenericDictionary* bag);

 private:
  Ref<HomeContext> ctx_;
  std::shared_ptr<AsyncOperation> load_;
};

}  // namespace vq
