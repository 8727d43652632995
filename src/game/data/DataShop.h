// The front-end's money moves: an achievement stage claimed for its gems and an avatar bought with gems
// or unlocked by a rewarded ad. Each writes the payment, its ledger row and what it pays for in one
// transaction, so a crash or a refused write can never pay a stage twice, take gems for nothing or give
// an avatar unpaid; memory and the balance events follow only once the transaction is committed.
#pragma once
#include <string>

#include "game/config/AchieveConfig.h"

namespace vq {

enum class ShopResult {
  Done,
  /// Too few gems: nothing written.
  NotEnough,
  /// Nothing to pay for: the stage is not the next one or not reached, the avatar is owned or unknown.
  Nothing,
  /// The database refused a write: everything rolled back.
  Failed,
};

class DataShop {
 public:
  /// The ledger note of a claim: the achievement's code, "_" and the stages claimed with this one.
  static std::string ClaimNote(AchieveType type, int claimedAfter);
  /// The ledger note of an avatar purchase.
  static std::string AvatarNote(int avatarId) { return "avatar_" + std::to_string(avatarId); }

  /// Claims stage idx of the achievement (the next one, reached) and pays its reward in gems
  /// (ACHIEVE_CLAIM).
  static ShopResult ClaimAchieve(AchieveType type, int idx);
  /// Buys a priced avatar for its price in gems. Avatars have no ledger kind of their own: like a
  /// customisation without one, the purchase is booked as UNKNOWN, with the note "avatar_<id>".
  static ShopResult BuyAvatar(int avatarId);
  /// Owns a priced avatar without payment, after a rewarded ad paid out for it.
  static ShopResult UnlockAvatarByAd(int avatarId);
};

}  // namespace vq
