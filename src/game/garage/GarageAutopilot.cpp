/*
 * Runs one shopping round every few frames: it opens editing, tops up the balances, draws one of
 * five kinds of purchase and carries it out by calling the same handlers a player's presses would
 * reach. Dialogs are answered on every frame and once more at the end of a round, since a bike is
 * bought only when its confirmation gets a yes. The count of purchases asked for rises with each
 * request, whether or not it succeeds.
 */
#include "game/garage/GarageAutopilot.h"

#include <vector>

#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/MainMenu.h"
#include "game/garage/BikeDecalGroups.h"
#include "game/garage/BikeDecors.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/DecalItem.h"
#include "game/garage/GarageHome.h"
#include "game/garage/PaintItem.h"
#include "game/garage/UpgradeProgressItem.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/MessageDialog.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

// Gives null for an empty list. The upper bound of the range is exclusive, so with 4 entries the
// index runs from 0 to 3.
template <class T>
T* PickOne(const std::vector<T*>& from) {
  return from.empty() ? nullptr : from[static_cast<size_t>(Random::Range(0, static_cast<int>(from.size())))];
}

}  // namespace

void GarageAutopilot::Awake() { ctx_ = HomeContext::Of(this); }

void GarageAutopilot::Update() {
  AnswerDialogs();
  // With interval 3 a round runs on updates 3, 6, 9 and so on. The interval must not be 0, as it
  // is the divisor.
  if (++frames_ % interval == 0) Shop();
}

void GarageAutopilot::AnswerDialogs() {
  // Confirmations go first, so a message raised by a yes can be closed in the same pass.
  for (ConfirmPanel* p : FindObjectsOfType<ConfirmPanel>())
    if (!p->closed()) p->OnConfirm();
  for (MessageDialog* d : FindObjectsOfType<MessageDialog>()) d->Close();
}

void GarageAutopilot::Shop() {
  MainMenu* menu = garage::Menu(ctx_);
  if (!menu || !garage::Selector(ctx_)) return;
  if (!menu->isEditing()) menu->StartEditing();
  TopUp();
  // The draw gives 0 to 4, and 4 falls to the default, so each of the five kinds has the same
  // chance.
  switch (Random::Range(0, 5)) {
    case 0: BuyBike(); break;
    case 1: BuyUpgrade(); break;
    case 2: BuyStyle(BikeDressType::COLOR); break;
    case 3: BuyStyle(BikeDressType::WHEEL_COLOR); break;
    default: BuyStyle(BikeDressType::DECAL); break;
  }
  AnswerDialogs();
}

void GarageAutopilot::TopUp() {
  DataPlayer* player = DataPlayer::getInstance();
  // The amount added is fixed, not a fill to the floor: 150000 coins are below 200000, so 400000
  // are added and the balance becomes 550000.
  if (player->getNumCoin() < COIN_FLOOR) player->AddCoin(2 * COIN_FLOOR, BookingEventType::WATCH_AD, "garage autopilot");
  if (player->getNumGem() < GEM_FLOOR) player->AddGem(2 * GEM_FLOOR, BookingEventType::WATCH_AD, "garage autopilot");
}

bool GarageAutopilot::ChooseOwnedBike() {
  BikeSelect* select = garage::Selector(ctx_);
  const GarageStore* store = garage::Store(ctx_);
  if (!select || !store || !RacingGameConfig::instance) return false;
  std::vector<const BikeConfig*> owned;
  for (const BikeConfig& b : RacingGameConfig::instance->BikesConfig())
    if (store->hasBike(b.id)) owned.push_back(&b);
  const BikeConfig* bike = PickOne(owned);
  if (!bike) return false;
  // A bike already on display is not selected again.
  if (bike->id != select->SelectedBikeId()) select->SelectBike(bike->id);
  return true;
}

bool GarageAutopilot::BuyBike() {
  BikeSelect* select = garage::Selector(ctx_);
  const GarageStore* store = garage::Store(ctx_);
  std::vector<const BikeConfig*> locked;
  // Only bikes the balance covers are candidates; when there are none, the round ends without a
  // purchase.
  for (const BikeConfig& b : RacingGameConfig::instance->BikesConfig())
    if (!store->hasBike(b.id) && b.price <= store->coins()) locked.push_back(&b);
  const BikeConfig* bike = PickOne(locked);
  if (!bike) return false;
  // The bike must be selected first, because TouchUnlockBike takes no id.
  select->SelectBike(bike->id);
  Log::info("GarageAutopilot buys bike {} for {}", bike->id, bike->price);
  ++asked_;
  select->TouchUnlockBike();
  return true;
}

bool GarageAutopilot::BuyUpgrade() {
  if (!ChooseOwnedBike()) return false;
  std::vector<UpgradeProgressItem*> rows;
  // Rows already at the top level are left out, as they have nothing more to buy.
  for (UpgradeProgressItem* r : FindObjectsOfType<UpgradeProgressItem>())
    if (r->level() < RacingGameConfig::MaxUpgradeLevel) rows.push_back(r);
  UpgradeProgressItem* row = PickOne(rows);
  if (!row) return false;
  Log::info("GarageAutopilot buys an upgrade of {} on bike {}", EnumName(row->sceneRefs.upgradeType), row->bikeId);
  ++asked_;
  row->TouchUpgrade();
  return true;
}

bool GarageAutopilot::BuyStyle(BikeDressType kind) {
  if (!ChooseOwnedBike()) return false;
  BikeDecors* decors = ctx_ ? ctx_->bikeDecors.get() : nullptr;
  if (!decors) return false;
  if (decors->SelectedDecorType() != kind) decors->ClickDecorTab(kind);
  if (kind == BikeDressType::DECAL) {
    if (decors->SelectedDecorType() != BikeDressType::DECAL) return false;  // a bike without decal positions
    // About every second decal round moves on to the next position, so that more than the page
    // first shown gets its turn.
    if (BikeDecalGroups* groups = ctx_->decalGroups.get(); groups && Random::Range(0, 2) == 0) groups->NextGroup();
    std::vector<DecalItem*> items;
    // The lock set by DecalItem's Refresh tells what is still to buy; id 0 is "no decal" and is
    // passed over.
    for (DecalItem* d : FindObjectsOfType<DecalItem>())
      if (d->decalId > 0 && d->lockNode && d->lockNode->activeSelf()) items.push_back(d);
    DecalItem* item = PickOne(items);
    if (!item) return false;
    // The click only chooses the decal. Through TakeChoice the menu is told its id, so this has to
    // come before the menu's buy button is pressed below.
    item->OnClick();
    Log::info("GarageAutopilot buys decal {} at {}", item->decalId, EnumName(item->decalType));
  } else {
    std::vector<PaintItem*> swatches;
    for (PaintItem* p : FindObjectsOfType<PaintItem>())
      if (p->decorType == kind && p->lockNode && p->lockNode->activeSelf()) swatches.push_back(p);
    PaintItem* swatch = PickOne(swatches);
    if (!swatch) return false;
    swatch->OnClick();
    Log::info("GarageAutopilot buys {} {}", EnumName(kind), swatch->colorId);
  }
  ++asked_;
  if (MainMenu* menu = garage::Menu(ctx_)) menu->TouchBuyDress();
  return true;
}

}  // namespace vq
