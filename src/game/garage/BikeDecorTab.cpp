/*
 * Keeps the restyling tabs in step with the open kind through two notifications. A press on a tab
 * goes to BikeDecors, and the mark comes back by way of BIKE_CHOOSE_DECOR, which the bar hears
 * too. BIKE_SELECT decides whether the decal tab shows and brings the bar back for an owned bike.
 * Both classes register in Awake and unregister in OnDestroy, because a hidden tab or bar must
 * still hear the notification that shows it again.
 */
#include "game/garage/BikeDecorTab.h"

#include "game/common/NotificationCenter.h"
#include "game/garage/BikeDecors.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageHome.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace vq {

void BikeDecorTab::Awake() {
  ctx_ = HomeContext::Of(this);
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&BikeDecorTab::OnChooseDecor>(this));
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecorTab::OnBikeSelect>(this));
  const BikeDecors* decors = (ctx_ ? ctx_->bikeDecors.get() : nullptr);
  // Reads the kind that is already open, since an announcement made before this tab woke did not
  // reach it.
  Mark(decors && decors->SelectedDecorType() == decorType);
  if (decorType == BikeDressType::DECAL && ctx_) gameObject()->SetActive(DisplayBikeHasDecals(ctx_->bikeSelect.get()));
}

void BikeDecorTab::OnDestroy() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&BikeDecorTab::OnChooseDecor>(this));
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecorTab::OnBikeSelect>(this));
}

void BikeDecorTab::Mark(bool on) {
  isSelected = on;
  if (GameObject* marker = selected.get()) marker->SetActive(on);
  if (Text* t = title.get()) t->setEnabled(on);
}

void BikeDecorTab::OnChooseDecor(GenericDictionary* param) {
  // An announced NONE unmarks a tab of a real kind, as the codes differ.
  if (param && param->ContainsKey("type")) Mark(param->GetValue<int>("type") == Code(decorType));
}

void BikeDecorTab::OnBikeSelect(GenericDictionary*) {
  if (decorType != BikeDressType::DECAL) return;
  gameObject()->SetActive(DisplayBikeHasDecals(garage::Selector(ctx_)));
}

void BikeDecorTab::OnClick() {
  if (!ctx_) return;
  // The tab does not mark itself here: SelectDecor announces the result, and OnChooseDecor marks
  // or unmarks from that.
  if (BikeDecors* decors = ctx_->bikeDecors.get()) decors->ClickDecorTab(decorType);
  garage::Click(ctx_);
}

void BikeDecorTabs::Awake() {
  ctx_ = HomeContext::Of(this);
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&BikeDecorTabs::OnChooseDecor>(this));
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecorTabs::OnBikeSelect>(this));
}

void BikeDecorTabs::OnDestroy() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&BikeDecorTabs::OnChooseDecor>(this));
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecorTabs::OnBikeSelect>(this));
}

void BikeDecorTabs::OnBikeSelect(GenericDictionary* param) {
  const GarageStore* store = garage::Store(ctx_);
  if (param && param->ContainsKey("id") && store && store->hasBike(param->GetValue<int>("id")))
    gameObject()->SetActive(true);
}

void BikeDecorTabs::OnChooseDecor(GenericDictionary* param) {
  if (!param || !param->ContainsKey("type")) return;
  const auto kind = static_cast<BikeDressType>(param->GetValue<int>("type"));
  // Resetting to NONE lets the same kind open the bar again: COLOR, COLOR, COLOR shows, hides,
  // then shows. Two NONEs in a row also end hidden.
  if (kind == selectedDecorType) {
    selectedDecorType = BikeDressType::NONE;
    gameObject()->SetActive(false);
    return;
  }
  selectedDecorType = kind;
  // The bar would otherwise stay hidden for good after a repeated announcement.
  gameObject()->SetActive(true);
}

}  // namespace vq
