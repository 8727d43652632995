// The avatars the player owns beyond the free ones (t_avatar): a priced avatar is owned once it was
// bought with gems or unlocked by a rewarded ad. Free avatars (price 0) and the one in use are always
// owned, so a record that chose an avatar before prices applied keeps it.
#pragma once
#include <set>
#include <string>

namespace vq {

class DataAvatars {
 public:
  /// How an avatar came to be owned.
  static constexpr int HOW_BOUGHT = 1;
  static constexpr int HOW_AD = 2;

  static DataAvatars* getInstance();
  static void ResetInstance();

  /// Creates the table and reads it.
  bool initTables();
  void initData();

  /// Free, in use, or unlocked.
  bool isOwned(int avatarId) const;
  /// Unlocked by a purchase or an ad (free ones are not listed).
  bool isUnlocked(int avatarId) const { return unlocked.count(avatarId) != 0; }
  const std::set<int>& Unlocked() const { return unlocked; }

  // An unlock is written inside the caller's transaction and taken into memory once that commits.
  /// Throws when the database refuses.
  void WriteUnlock(int avatarId, int how);
  void ApplyUnlock(int avatarId) { unlocked.insert(avatarId); }

 private:
  std::set<int> unlocked;
};

}  // namespace vq
