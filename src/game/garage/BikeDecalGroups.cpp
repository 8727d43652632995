/*
 * Creates decal pages as bikes need them and shows one at a time. Notices about the selected bike
 * or the opened kind lead to Refresh, which grows the page list to the bike's positions, hides the
 * surplus and picks the starting index; ShowGroup then sets up that page and activates it. Pages
 * are kept between bikes, so the list can be longer than the current bike's position count.
 */
#include "game/garage/BikeDecalGroups.h"

#include "game/common/NotificationCenter.h"
#include "game/garage/BikeDecalItems.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageHome.h"
#include "platform/core/Engine.h"
#include "platform/services/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

// Null when there is no selection, no bike on display or no decor component; callers then do
// nothing or count zero positions.
const BikeDecorConfig* DecorOf(const BikeSelect* select) {
  const GameObject* bike = select ? select->CurrentBike() : nullptr;
  return bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
}

}  // namespace

void BikeDecalGroups::Awake() { ctx_ = HomeContext::Of(this); }

void BikeDecalGroups::Start() {
  if (HomeContext* c = ctx_.get()) bikeSelect = c->bikeSelect;
}

void BikeDecalGroups::OnEnable() {
  if (HomeContext* c = ctx_.get()) c->decalGroups = this;
  // Covers an enable that finds the link still empty, as before Start has run.
  if (!bikeSelect && ctx_) bikeSelect = ctx_->bikeSelect;
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecalGroups::OnBikeSelect>(this));
  bus->Register(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&BikeDecalGroups::OnChooseDecor>(this));
}

void BikeDecalGroups::OnDisable() {
  // Clears the shared slot only while it still points here, so another view that has taken it over
  // is not wiped out.
  if (HomeContext* c = ctx_.get(); c && c->decalGroups.get() == this) c->decalGroups.reset();
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecalGroups::OnBikeSelect>(this));
  bus->UnRegister(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&BikeDecalGroups::OnChooseDecor>(this));
}

int BikeDecalGroups::PositionCount() const {
  const BikeDecorConfig* decor = DecorOf(bikeSelect.get());
  return decor ? static_cast<int>(decor->decals.size()) : 0;
}

void BikeDecalGroups::OnBikeSelect(GenericDictionary* param) {
  if (!param || !param->ContainsKey("id")) return;
  const int id = param->GetValue<int>("id");
  if (id == currentBikeId) return;
  // Recorded even while the view is closed; opening it refreshes through OnChooseDecor regardless
  // of this id.
  currentBikeId = id;
  const GameObject* r = root.get();
  if (PositionCount() > 0 && r && r->activeSelf()) Refresh();
}

void BikeDecalGroups::OnChooseDecor(GenericDictionary* param) {
  if (!param || !param->ContainsKey("type")) return;
  const bool decals = param->GetValue<int>("type") == Code(BikeDressType::DECAL);
  if (GameObject* r = root.get()) r->SetActive(decals);
  if (decals) Refresh();
}

void BikeDecalGroups::Refresh() {
  const BikeDecorConfig* decor = DecorOf(bikeSelect.get());
  if (!decor) return;
  const int n = static_cast<int>(decor->decals.size());
  GameObject* parent = root.get();
  // Starts at the number of existing pages: with 2 pages and 5 positions it creates indices 2 to
  // 4, with 5 pages and 3 positions none.
  for (int g = static_cast<int>(groups.size()); g < n && groupPrefab && parent; ++g) {
    GameObject* page = Instantiate(groupPrefab, parent->transform());
    if (!page) break;
    page->transform()->setLocalScale(Vector3::one());
    auto* items = page->GetComponent<BikeDecalItems>();
    // Added even when the component is null, so that list indices stay equal to position indices.
    groups.emplace_back(items);
    if (items) items->Init(decor->decals[static_cast<size_t>(g)].pos, g);
    page->SetActive(false);
  }
  for (int g = n; g < static_cast<int>(groups.size()); ++g)
    if (BikeDecalItems* page = groups[static_cast<size_t>(g)].get()) page->gameObject()->SetActive(false);
  if (n == 0) return;
  groupIdx = Prefs::GetInt(DECAL_IDX_KEY, 0);
  // The stored index may come from a bike with more positions: 4 on a bike with 3 becomes 2, and a
  // negative one becomes 0. The corrected value is stored again.
  if (groupIdx >= n || groupIdx < 0) {
    groupIdx = groupIdx < 0 ? 0 : n - 1;
    Prefs::SetInt(DECAL_IDX_KEY, groupIdx);
  }
  ShowGroup(groupIdx);
}

void BikeDecalGroups::ShowGroup(int idx) {
  const BikeDecorConfig* decor = DecorOf(bikeSelect.get());
  if (!decor || idx < 0 || idx >= static_cast<int>(decor->decals.size()) || idx >= static_cast<int>(groups.size())) return;
  const BikeDecalPosType pos = decor->decals[static_cast<size_t>(idx)].pos;
  // A reused page may still carry another bike's position, so it is set up again before it is
  // activated.
  if (BikeDecalItems* page = groups[static_cast<size_t>(idx)].get()) page->Init(pos, idx);
  if (Text* t = title.get()) t->setText(EnumName(pos));
  decalPosType = pos;
  for (size_t g = 0; g < groups.size(); ++g)
    if (BikeDecalItems* page = groups[g].get()) page->gameObject()->SetActive(static_cast<int>(g) == idx);
}

void BikeDecalGroups::NextGroup() {
  const int n = PositionCount();
  if (n == 0) return;
  groupIdx = (groupIdx + 1) % n;
  ShowGroup(groupIdx);
  garage::Click(ctx_);
}

void BikeDecalGroups::PrevGroup() {
  const int n = PositionCount();
  if (n == 0) return;
  // Adding n first keeps the left side of the remainder from going negative: with 4 positions,
  // index 0 steps back to 3.
  groupIdx = (groupIdx + n - 1) % n;
  ShowGroup(groupIdx);
  garage::Click(ctx_);
}

}  // namespace vq
