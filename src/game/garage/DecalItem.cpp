/*
 * Shows one decal choice and keeps it in step with the others through notifications. A press puts
 * an owned decal on the bike and then broadcasts the choice; the items of the same position, the
 * pressed one included, mark or unmark themselves on hearing it. A finished purchase arrives as a
 * second notification, on which the bought item, if still marked, puts itself on the bike. Lock
 * and marker are worked out again in Refresh from the store and isSelected.
 */
#include "game/garage/DecalItem.h"

#include "game/common/NotificationCenter.h"
#include "game/frontend/MainMenu.h"
#include "game/garage/BikeDecors.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageHome.h"
#include "platform/core/GameObject.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"

namespace vq {

void DecalItem::Awake() { ctx_ = HomeContext::Of(this); }
void DecalItem::Start() { Refresh(); }

void DecalItem::OnEnable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, DelegateNoti::bind<&DecalItem::OnChooseDressItem>(this));
  bus->Register(NotificationCenter::BIKE_UNLOCK_DRESS, DelegateNoti::bind<&DecalItem::OnUnlockDress>(this));
}

void DecalItem::OnDisable() {
  // The same method and object pairs as in OnEnable must be given here, so a change to one list
  // needs the other changed too.
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, DelegateNoti::bind<&DecalItem::OnChooseDressItem>(this));
  bus->UnRegister(NotificationCenter::BIKE_UNLOCK_DRESS, DelegateNoti::bind<&DecalItem::OnUnlockDress>(this));
}

void DecalItem::Init(BikeDecalPosType pos, int id) {
  decalType = pos;
  decalId = id;
  Refresh();
}

int DecalItem::SelectedBike() const {
  const BikeSelect* select = garage::Selector(ctx_);
  return select ? select->SelectedBikeId() : -1;
}

void DecalItem::Refresh() {
  const BikeSelect* select = garage::Selector(ctx_);
  // Until the selector has a display bike the icon, lock and marker stay as they were.
  if (!select || !select->CurrentBike()) return;
  if (Image* i = icon.get()) {
    i->gameObject()->SetActive(decalId > 0);
    const std::string path = "UI/Modify/decals/decal_" + std::to_string(decalId);
    // A decal without a picture keeps the sprite the icon already had.
    if (decalId > 0 && Resources::Has<Sprite>(path)) i->setSprite(Resources::Load<Sprite>(path));
  }
  const GarageStore* store = garage::Store(ctx_);
  // The lock also shows when there is no store to ask.
  if (GameObject* lock = lockNode.get()) lock->SetActive(!(store && store->HasDecal(SelectedBike(), decalType, decalId)));
  if (GameObject* marker = selectedImage.get()) marker->SetActive(isSelected);
}

void DecalItem::TakeChoice(int id) {
  isSelected = id == decalId;
  Refresh();
  // A page that closes marks its decal again; the menu hears of it only while decals are the open
  // kind, or it would offer the decal's id as a colour to buy.
  const BikeDecors* decors = (ctx_ ? ctx_->bikeDecors.get() : nullptr);
  if (isSelected && decors && decors->SelectedDecorType() == BikeDressType::DECAL)
    if (MainMenu* menu = garage::Menu(ctx_)) menu->RefreshBuyDressButtons(decalId);
}

void DecalItem::OnChooseDressItem(GenericDictionary* param) {
  if (!param || !param->ContainsKey("type") || !param->ContainsKey("type_2") || !param->ContainsKey("id")) return;
  if (param->GetValue<int>("type") != Code(BikeDressType::DECAL) || param->GetValue<int>("type_2") != Code(decalType))
    return;
  TakeChoice(param->GetValue<int>("id"));
}

void DecalItem::OnUnlockDress(GenericDictionary* param) {
  // DressShop sends "type_2" only for decals, so the purchase of a colour ends here before the
  // missing key is read.
  if (!param || !param->ContainsKey("type") || !param->ContainsKey("type_2") || !param->ContainsKey("id")) return;
  if (param->GetValue<int>("type") != Code(BikeDressType::DECAL) || param->GetValue<int>("type_2") != Code(decalType) ||
      param->GetValue<int>("id") != decalId)
    return;
  GarageStore* store = garage::Store(ctx_);
  // Only the marked item is put on, and only once the store confirms that the bike owns it.
  if (isSelected && store && store->HasDecal(SelectedBike(), decalType, decalId))
    store->UseDecal(SelectedBike(), decalType, decalId);
  Refresh();
}

void DecalItem::OnClick() {
  GarageStore* store = garage::Store(ctx_);
  if (!store) return;
  garage::Click(ctx_);
  const int bike = SelectedBike();
  // On a bike the player does not own, a press gives the click sound and nothing else.
  if (!store->hasBike(bike)) return;
  // A decal not yet owned skips this step but is still broadcast below, so it can be previewed
  // without being stored as in use.
  if (store->HasDecal(bike, decalType, decalId)) store->UseDecal(bike, decalType, decalId);
  GenericDictionary param;
  param.Add("type", Code(BikeDressType::DECAL));
  param.Add("type_2", Code(decalType));
  param.Add("id", decalId);
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, &param);
}

}  // namespace vq
