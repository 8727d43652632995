/*
 * Controls which bike the garage shows, and runs its purchase and the preview of its dress items.
 * The start, the list, the arrows, a purchase and the end of editing all go through SelectBike,
 * which rebuilds the model when the id changes, updates texts and buttons, and then sends
 * BIKE_SELECT. The selected bike may be one the player does not own, but only an owned one is
 * saved in Prefs. Dress items arrive by BIKE_CHOOSE_DRESS_ITEM and change the model on display,
 * not the store.
 */
#include "game/garage/BikeSelect.h"

#include "game/common/CommonUtil.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/RowScroll.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikeListItem.h"
#include "game/garage/BikePictures.h"
#include "game/garage/DisplayBike.h"
#include "game/garage/GarageHome.h"
#include "platform/core/Engine.h"
#include "platform/render/DecalProjector.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

const std::vector<BikeConfig>& Catalogue() {
  // Static, because the function returns a reference that must outlive the call when there is no
  // config.
  static const std::vector<BikeConfig> none;
  return RacingGameConfig::instance ? RacingGameConfig::instance->BikesConfig() : none;
}

}  // namespace

GarageStore* BikeSelect::store() const { return garage::Store(ctx_); }

void BikeSelect::Awake() {
  ctx_ = HomeContext::Of(this);
  if (HomeContext* c = ctx_.get()) SceneContext::Claim(c->bikeSelect, this);
  selectedBike = -1;
}

void BikeSelect::OnEnable() {
  NotificationCenter::getInstance()->Register(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM,
                                              DelegateNoti::bind<&BikeSelect::OnChooseDressItem>(this));
}

void BikeSelect::OnDisable() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM,
                                                DelegateNoti::bind<&BikeSelect::OnChooseDressItem>(this));
}

void BikeSelect::Start() {
  selectedBike = -1;
  // Selecting comes before FillList, so the new entries find the chosen id when they refresh and
  // the right one is marked.
  SelectBike(Prefs::GetInt(SELECTED_BIKE_KEY, RacingGameConfig::DEFAULT_BIKE_ID));
  FillList();
}

void BikeSelect::Update() {
  // The list's photographs are taken one a frame from the second frame on, so the first is not held up.
  if (++framesShown_ > 1) BikePictures::PhotographNext();
}

void BikeSelect::FillList() {
  RectTransform* content = sceneRefs.content.get();
  if (!content || !sceneRefs.bikeItemPrefab) return;
  // Removes the old entries first, so filling the list again does not double it.
  CommonUtil::removeAllChildren(content->gameObject());
  for (const BikeConfig& bike : Catalogue()) {
    GameObject* entry = Instantiate(sceneRefs.bikeItemPrefab, content);
    if (!entry) continue;
    entry->transform()->setLocalScale(Vector3::one());
    if (auto* item = entry->GetComponent<BikeListItem>()) item->InitWithId(bike.id);
  }
}

void BikeSelect::SelectBike(int id) {
  RacingGameConfig* cfg = RacingGameConfig::instance;
  if (!cfg) return;
  const BikeConfig* bike = cfg->GetBikeConfig(id);
  // An id the catalogue does not know, such as a saved one that is no longer listed, becomes the
  // default bike. If that is missing too, nothing changes.
  if (!bike) {
    Log::info("BikeSelect.SelectBike: no bike {} in the catalogue, showing bike {}", id, RacingGameConfig::DEFAULT_BIKE_ID);
    id = RacingGameConfig::DEFAULT_BIKE_ID;
    bike = cfg->GetBikeConfig(id);
    if (!bike) return;
  }
  const std::vector<BikeConfig>& all = Catalogue();
  // Choosing the same bike again keeps its model but still runs everything below; UnlockBike
  // relies on this to refresh the buttons after a purchase.
  if (id != selectedBike) {
    selectedBike = id;
    RebuildDisplayBike();
    // Finds the index from the id, so the arrows carry on from a bike picked in the list.
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].id == id) bikeIdx = static_cast<int>(i);
  }
  if (Text* t = sceneRefs.priceText.get()) t->setText(std::to_string(bike->price));
  if (Text* t = sceneRefs.nameText.get()) t->setText(bike->name);
  const GarageStore* s = store();
  const bool owned = s && s->hasBike(id);
  // The saved id changes only for an owned bike, which gives EndEditing something to return to
  // after a locked one was viewed.
  if (owned) Prefs::SetInt(SELECTED_BIKE_KEY, id);
  ShowOwnership(owned);
  if (!owned)
    if (MainMenu* m = garage::Menu(ctx_)) m->StartEditing();
  GenericDictionary param;
  param.Add("id", selectedBike);
  // Sent after the id, the model and the saved choice are set, because listeners read
  // SelectedBikeId and look for decal positions on CurrentBike.
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_SELECT, &param);
  const RectTransform* view = sceneRefs.scrollView.get();
  RowScroll::AutoScroll(sceneRefs.content.get(), view ? view->rect().width : 0, static_cast<int>(all.size()), bikeIdx,
                        false, ITEM_WIDTH);
}

void BikeSelect::ShowOwnership(bool owned) {
  SetActive(sceneRefs.buyButton, !owned);
  SetActive(sceneRefs.lockNode, !owned);
  if (MainMenu* m = garage::Menu(ctx_)) (owned ? MainMenu::SetTrue : MainMenu::SetFalse)(m->playButton.get());
}

void BikeSelect::RebuildDisplayBike() {
  DisplayBike::DestroyPrevious();
  const Transform* spot = sceneRefs.spawnPoint.get();
  // Without a spawn point the bike stands where this component is.
  const Transform* at = spot ? spot : transform();
  // Stays null when the bike has no model; dress items are then ignored and the decal tab hides.
  currentBike = DisplayBike::Create(selectedBike, at->position(), at->rotation());
  if (!currentBike) Log::warn("BikeSelect: no model for bike {}", selectedBike);
}

void BikeSelect::NextBike() {
  const int n = static_cast<int>(Catalogue().size());
  if (n == 0) return;
  // Wraps at the end: with 5 bikes, index 4 goes to 5 % 5 = 0.
  bikeIdx = (bikeIdx + 1) % n;
  SelectBike(Catalogue()[static_cast<size_t>(bikeIdx)].id);
  garage::Click(ctx_);
}

void BikeSelect::PrevBike() {
  const int n = static_cast<int>(Catalogue().size());
  if (n == 0) return;
  // Adding n keeps the value from going negative: with 5 bikes, index 0 gives 4 % 5 = 4, whereas
  // -1 % 5 is -1 in C++ and no valid index.
  bikeIdx = (bikeIdx + n - 1) % n;
  SelectBike(Catalogue()[static_cast<size_t>(bikeIdx)].id);
  garage::Click(ctx_);
}

void BikeSelect::TouchUnlockBike() {
  const BikeConfig* bike = RacingGameConfig::instance ? RacingGameConfig::instance->GetBikeConfig(selectedBike) : nullptr;
  GarageStore* s = store();
  if (!bike || !s) return;
  garage::Click(ctx_);
  // Checked before asking, so the player is not offered a purchase the coins do not cover. Nothing
  // is paid until the confirmation calls UnlockBike.
  if (s->coins() < bike->price) {
    garage::Message(ctx_, "Coin not enough");
    return;
  }
  garage::Confirm(ctx_, "Confirm", "Spend " + std::to_string(bike->price) + " to unlock the bike?",
                  [self = Ref<BikeSelect>(this)] {
                    // The answer can come after this component is gone, so the callback holds a
                    // Ref and does nothing when it is empty.
                    if (BikeSelect* b = self.get()) b->UnlockBike();
                  });
}

void BikeSelect::UnlockBike() {
  const BikeConfig* bike = RacingGameConfig::instance ? RacingGameConfig::instance->GetBikeConfig(selectedBike) : nullptr;
  GarageStore* s = store();
  if (!bike || !s) return;
  // The payment and the bike are stored together; when either cannot be, neither is.
  const PurchaseResult paid = s->UnlockBike(selectedBike, bike->price);
  if (paid == PurchaseResult::NotEnough || paid == PurchaseResult::Failed) {
    garage::Message(ctx_, "Coin not enough");
    return;
  }
  // The store now counts the bike as owned, so selecting it again saves it as the choice, hides
  // the price button and lock, and turns on the play button.
  SelectBike(selectedBike);
  // A result other than Done still refreshes the view above, but BIKE_BUY goes out only for a
  // completed purchase.
  if (paid != PurchaseResult::Done) return;
  GenericDictionary param;
  param.Add("id", selectedBike);
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_BUY, &param);
}

void BikeSelect::OpenBuyCoinPanel() { garage::Message(ctx_, "Coin not enough"); }

void BikeSelect::EndEditing() {
  const GarageStore* s = store();
  // An owned bike stays selected; a locked one gives way to the last saved choice.
  if (s && !s->hasBike(selectedBike)) SelectBike(Prefs::GetInt(SELECTED_BIKE_KEY, RacingGameConfig::DEFAULT_BIKE_ID));
}

// Serves both previews and the restoring done by BikeDecors::OnGarageClose: the message says what
// to show, and whether the player owns the item is not checked here.
void BikeSelect::OnChooseDressItem(GenericDictionary* param) {
  if (!param || !param->ContainsKey("type") || !param->ContainsKey("id")) return;
  GameObject* bike = currentBike.get();
  BikeDecorConfig* decor = bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
  if (!decor) return;
  const int id = param->GetValue<int>("id");
  switch (static_cast<BikeDressType>(param->GetValue<int>("type"))) {
    case BikeDressType::COLOR:
      if (decor->colorMat) decor->colorMat->color = decor->getColor(id);
      break;
    case BikeDressType::WHEEL_COLOR:
      if (decor->wheelColorMat) decor->wheelColorMat->color = decor->getWheelColor(id);
      break;
    case BikeDressType::DECAL: {
      if (!param->ContainsKey("type_2")) return;
      const BikeDecalPosConfig* pos =
          decor->getDecalPosConfig(static_cast<BikeDecalPosType>(param->GetValue<int>("type_2")));
      if (!pos) return;
      // One position can have several projectors, and each gets its own coroutine with the same
      // material. None is started while this component is inactive or disabled.
      for (const Ref<DecalProjector>& p : pos->posArr)
        if (isActiveAndEnabled()) StartCoroutine(DecalRoutine(p, id, pos->getMaterialById(id)));
      break;
    }
    default:
      break;
  }
}

}  // namespace vq
