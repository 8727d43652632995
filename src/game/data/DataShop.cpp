/*
 * Carries out gem payments and the claims or unlocks tied to them as all-or-nothing steps. Each
 * operation first checks config and in-memory state, then gives Commit two callbacks: one writes
 * to the database inside a transaction, the other updates the store's memory after the commit. The
 * new balance travels from the write callback to DataPlayer through an optional that Commit owns.
 * Store methods named Write therefore belong in the first callback and those named Apply in the
 * second.
 */
#include "game/data/DataShop.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "game/config/RacingGameConfig.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataAvatars.h"
#include "game/data/DataPlayer.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

/// Runs write in one transaction; after the commit the balance (when one changed) and apply() reach
/// memory. write answers NotEnough or Nothing to roll back without an error.
template <class Write, class Apply>
ShopResult Commit(const char* what, Write&& write, Apply&& apply) {
  // Stays empty when the operation moves no gems, and the balance update below is then skipped.
  std::optional<int64_t> balance;
  try {
    // The write lock first: the stored balance is read inside, as the player record does.
    SQLite::Transaction tx(data::Connection(), SQLite::TransactionBehavior::IMMEDIATE);
    const ShopResult r = write(balance);
    // Leaving before commit() lets the transaction's destructor roll back whatever write() had
    // already stored.
    if (r != ShopResult::Done) return r;
    tx.commit();
  } catch (const std::exception& e) {
    Log::error("DataShop.{} failed, nothing paid or changed: {}", what, e.what());
    return ShopResult::Failed;
  }
  // Reached only after a successful commit, so memory cannot run ahead of the database. The
  // balance is applied before the store's own change.
  if (balance) DataPlayer::getInstance()->ApplyBalanceChange(MoneyType::GEM, *balance);
  apply();
  return ShopResult::Done;
}

// Gives null when no config is loaded, the id is not found or the price is not positive, so a free
// avatar can be neither bought nor unlocked by ad here.
const AvatarConfig* PricedAvatar(int avatarId) {
  const RacingGameConfig* cfg = RacingGameConfig::instance;
  const AvatarConfig* avatar = cfg ? cfg->GetAvatarCfg(avatarId) : nullptr;
  return avatar && avatar->price > 0 ? avatar : nullptr;
}

}  // namespace

std::string DataShop::ClaimNote(AchieveType type, int claimedAfter) {
  return std::to_string(Code(type)) + "_" + std::to_string(claimedAfter);
}

ShopResult DataShop::ClaimAchieve(AchieveType type, int idx) {
  const RacingGameConfig* cfg = RacingGameConfig::instance;
  const AchieveConfig* achieve = nullptr;
  if (cfg)
    for (const AchieveConfig& a : cfg->AchievesConfig())
      if (a.type == type) {
        achieve = &a;
        break;
      }
  DataAchieve* store = DataAchieve::getInstance();
  const auto item = store->getItem(type);
  const auto stage = achieve ? achieve->getSub(idx) : std::nullopt;
  // The order matters: a null achieve leaves stage empty, so !stage ends the test before *achieve
  // is dereferenced. The claimIdx comparison refuses a stage already claimed or one further ahead.
  if (!item || !stage || item->claimIdx != idx || !item->CanClaim(*achieve, *stage)) return ShopResult::Nothing;
  const int gems = stage->reward;
  return Commit(
      "ClaimAchieve",
      [&](std::optional<int64_t>& balance) {
        if (!store->WriteClaim(type, idx)) return ShopResult::Nothing;
        // The note counts stages while idx starts at 0, so claiming idx 0 writes a note ending in
        // "_1". An empty balance returns Nothing, which also rolls back the claim written just
        // above.
        balance = DataPlayer::getInstance()->WriteBalanceChange(MoneyType::GEM, gems, BookingEventType::ACHIEVE_CLAIM,
                                                                ClaimNote(type, idx + 1));
        return balance ? ShopResult::Done : ShopResult::Nothing;
      },
      [&] { store->ApplyClaim(type, idx); });
}

ShopResult DataShop::BuyAvatar(int avatarId) {
  const AvatarConfig* avatar = PricedAvatar(avatarId);
  DataAvatars* avatars = DataAvatars::getInstance();
  if (!avatar || avatars->isOwned(avatarId)) return ShopResult::Nothing;
  return Commit(
      "BuyAvatar",
      [&](std::optional<int64_t>& balance) {
        // The price goes in negated because the call takes a signed change: a price of 50 is
        // passed as -50.
        balance = DataPlayer::getInstance()->WriteBalanceChange(MoneyType::GEM, -avatar->price, BookingEventType::UNKNOWN,
                                                                AvatarNote(avatarId));
        if (!balance) return ShopResult::NotEnough;
        avatars->WriteUnlock(avatarId, DataAvatars::HOW_BOUGHT);
        return ShopResult::Done;
      },
      [&] { avatars->ApplyUnlock(avatarId); });
}

ShopResult DataShop::UnlockAvatarByAd(int avatarId) {
  DataAvatars* avatars = DataAvatars::getInstance();
  if (!PricedAvatar(avatarId) || avatars->isOwned(avatarId)) return ShopResult::Nothing;
  // The write callback ignores the balance parameter, so Commit touches no gems.
  return Commit(
      "UnlockAvatarByAd",
      [&](std::optional<int64_t>&) {
        avatars->WriteUnlock(avatarId, DataAvatars::HOW_AD);
        return ShopResult::Done;
      },
      [&] { avatars->ApplyUnlock(avatarId); });
}

}  // namespace vq
