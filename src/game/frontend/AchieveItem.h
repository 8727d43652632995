// One entry of the achievements list: the achievement's current stage with its title, description and
// gem reward, and either its progress or the claim button; once every stage is claimed, the last one
// with the claimed mark.
#pragma once
#include <string>

#include "game/config/AchieveConfig.h"
#include "platform/core/Component.h"

namespace vq {

class Button;
class GameObject;
class Image;
class Text;
struct OfferServices;

class AchieveItem : public Component {
 public:
  /// Progress of 2^30 or more (an untouched best time) shows as "-".
  static constexpr int PROGRESS_UNKNOWN = 1073741824;

  // Set in the scene.
  Ref<Image> icon;
  Ref<Text> textTitle;
  Ref<Text> textDesc;
  Ref<Text> textNumReward;
  Ref<GameObject> nodeReward;
  Ref<GameObject> nodeClaimed;
  Ref<Button> buttonClaim;
  Ref<GameObject> nodeProgress;
  Ref<Image> progressBar;
  Ref<Text> textProgress;

  AchieveConfig cfg;

  void InitWithConfig(const AchieveConfig& config);
  void refreshStatus();
  /// The claim button: claims the stage reached and pays its gems, once.
  void Claim();

  /// The description with every "%g" replaced by the goal.
  static std::string Describe(const std::string& desc, int goal);
  /// The bar's fill: goal / progress for a best time, progress / goal otherwise, within 0..1.
  static float Fill(AchieveCountType countType, int progress, int goal);
  /// "progress/goal", the progress as "-" when it is unknown.
  static std::string ProgressText(int progress, int goal);

  void Awake() override;

 private:
  void ShowStage(const AchieveSubConfig& stage);
  OfferServices* offers_ = nullptr;
};

}  // namespace vq
