// One avatar cell: the picture, the in-use mark, and for a priced avatar not yet owned its lock with the
// gem price and a rewarded-ad offer. A tap uses an owned avatar; on a locked one it offers the purchase
// for its price in gems. A rewarded ad watched to the end from the cell unlocks its avatar for good.
#pragma once
#include "game/config/CatalogueRecords.h"
#include "game/frontend/RewardedOffer.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vq {

class GameObject;
class GenericDictionary;
class Image;
class Text;
struct OfferServices;

class AvatarGridItem : public Component {
 public:
  static constexpr const char* AD_PLACE = "shop_avatars_unlock";

  // Set in the scene.
  Ref<Image> imageIcon;
  Ref<GameObject> selectImage;
  /// Shown while the avatar is locked, with the price.
  Ref<GameObject> lockNode;
  Ref<Text> priceText;
  /// The cell's ad offer, shown on a locked avatar while a rewarded ad is loaded.
  Ref<GameObject> adButton;

  AvatarConfig avatarCfg;
  bool isInUsing = false;
  bool isRewardedAdFinished = false;
  RewardedOffer offer;

  void initGrid(int cfgId);
  void UpdateStatus();
  void SetInUse(bool isUse);
  /// A tap on the cell.
  void Use();
  void watchAd();
  bool isLocked() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnAvatarUse(GenericDictionary*);
  void Choose();
  void Buy();
  void HandleRewardedAdWatchComplete();
  void HandleRewardedAdClosed();
  Routine AfterAdClosed();

  OfferServices* offers_ = nullptr;
};

}  // namespace vq
