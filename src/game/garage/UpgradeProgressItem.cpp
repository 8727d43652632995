/*
 * Shows one upgrade attribute of the selected bike and sells its next level. InitBike takes the
 * bike from the selector or a BIKE_SELECT message and copies its config; Refresh then sets the
 * texts, the button and the two fill targets, and Update moves the bars towards them frame by
 * frame. A purchase runs from TouchUpgrade through the confirm dialog to ConfirmUpgrade, whose
 * BIKE_UPGRADE notification brings the listening rows back to Refresh.
 */
#include "game/garage/UpgradeProgressItem.h"

#include <algorithm>

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/MainMenu.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageHome.h"
#include "game/garage/UpgradePrice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {

// Covers a share dt * BAR_RATE of the remaining way. At dt 0.02 the share is 0.4, so a bar at 0
// with target 0.5 goes to 0.2 and then to 0.32. From dt 0.05 up the share is held at 1: the bar
// lands on the target instead of overshooting after a slow frame.
float UpgradeProgressItem::Approach(float fill, float target, float dt) {
  return fill + (target - fill) * std::min(1.0f, dt * BAR_RATE);
}

void UpgradeProgressItem::Awake() { ctx_ = HomeContext::Of(this); }

void UpgradeProgressItem::OnEnable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&UpgradeProgressItem::OnBikeSelect>(this));
  bus->Register(NotificationCenter::BIKE_UPGRADE, DelegateNoti::bind<&UpgradeProgressItem::OnBikeUpgrade>(this));
  const BikeSelect* select = garage::Selector(ctx_);
  // Reading the selector here catches up with a bike chosen while the row was disabled and not
  // registered.
  InitBike(select ? select->SelectedBikeId() : -1);
}

void UpgradeProgressItem::OnDisable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&UpgradeProgressItem::OnBikeSelect>(this));
  bus->UnRegister(NotificationCenter::BIKE_UPGRADE, DelegateNoti::bind<&UpgradeProgressItem::OnBikeUpgrade>(this));
}

void UpgradeProgressItem::OnBikeSelect(GenericDictionary* param) {
  if (param && param->ContainsKey("id")) InitBike(param->GetValue<int>("id"));
}

void UpgradeProgressItem::InitBike(int id) {
  // An id below 0, or one without a config, leaves the row on the bike it had.
  if (id < 0) return;
  const BikeConfig* cfg = RacingGameConfig::instance ? RacingGameConfig::instance->GetBikeConfig(id) : nullptr;
  if (!cfg) return;
  bikeId = id;
  bikeConfig = *cfg;
  Refresh();
}

bool UpgradeProgressItem::Owned() const {
  const GarageStore* s = garage::Store(ctx_);
  return s && s->hasBike(bikeId);
}

int UpgradeProgressItem::level() const {
  const GarageStore* s = garage::Store(ctx_);
  // Level 1 stands in while there is no store or no bike.
  return s && bikeId >= 0 ? s->getUpgradeLevel(bikeId, sceneRefs.upgradeType) : 1;
}

void UpgradeProgressItem::Refresh() {
  if (bikeId < 0) return;
  const BikeUpgradeType t = sceneRefs.upgradeType;
  const int lv = level();
  if (Image* face = sceneRefs.upgradeBtnImage.get()) face->setColor(Owned() ? sceneRefs.enableColor : sceneRefs.disableColor);
  if (Text* text = sceneRefs.levelText.get()) text->setText(std::to_string(lv));
  if (GameObject* btn = sceneRefs.upgradeBtn.get()) btn->SetActive(lv < RacingGameConfig::MaxUpgradeLevel);
  if (Text* price = sceneRefs.priceText.get()) price->setText(std::to_string(calPrice()));
  // The empty map is a temporary, so the conditional yields a temporary too; binding it to a const
  // reference keeps it alive to the end of the method.
  const auto& maxAttr = RacingGameConfig::instance ? RacingGameConfig::instance->BikesMaxAttr()
                                                   : std::map<BikeUpgradeType, float>{};
  const auto top = maxAttr.find(t);
  // A missing or zero maximum becomes 1, so the divisions below cannot divide by zero. With a
  // maximum of 200, a value of 100 now and 150 at the last level gives fills of 0.5 and 0.75.
  const float most = top != maxAttr.end() && top->second > 0 ? top->second : 1.0f;
  maxFill = bikeConfig.AttrAt(t, RacingGameConfig::MaxUpgradeLevel) / most;
  curFill = bikeConfig.AttrAt(t, lv) / most;
}

// For a base of 12345, 5 % is 617, cut to 61 tens; at level 3 that makes 1830, cut to 1800.
int UpgradeProgressItem::calPrice() const { return UpgradePrice(bikeConfig.upgradesPriceTotal, level()); }

void UpgradeProgressItem::Update() {
  const float dt = Time::deltaTime();
  if (Image* bar = sceneRefs.curProgress.get()) bar->setFillAmount(Approach(bar->fillAmount(), curFill, dt));
  if (Image* bar = sceneRefs.maxProgress.get()) bar->setFillAmount(Approach(bar->fillAmount(), maxFill, dt));
}

void UpgradeProgressItem::TouchUpgrade() {
  if (!Owned()) {
    garage::Message(ctx_, "Need to own the bike");
    return;
  }
  // The callback keeps a Ref and checks it, since the row may be gone by the time the player
  // answers.
  garage::Confirm(ctx_, "Confirm", "Spend " + std::to_string(calPrice()) + " Coins to Upgrade ?",
                  [self = Ref<UpgradeProgressItem>(this)] {
                    if (UpgradeProgressItem* item = self.get()) item->ConfirmUpgrade();
                  });
  garage::Click(ctx_);
}

// Checks ownership and works out the price again, because either may have changed while the dialog
// was open.
void UpgradeProgressItem::ConfirmUpgrade() {
  GarageStore* s = garage::Store(ctx_);
  if (!s) return;
  if (!Owned()) {
    garage::Message(ctx_, "Need to owned the bike");
    return;
  }
  const int price = calPrice();
  MainMenu* menu = garage::Menu(ctx_);
  if (s->coins() < price) {
    if (menu) menu->ShowCoinPanel();
    return;
  }
  // The payment and the new level are stored together; a refused write leaves both as they were.
  if (s->UpgradeBike(bikeId, sceneRefs.upgradeType, price) != PurchaseResult::Done) {
    if (menu) menu->ShowCoinPanel();
    return;
  }
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_UPGRADE);
}

}  // namespace vq
