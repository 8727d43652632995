// Customisation items each bike owns (t_bike_dress): body colours, wheel colours and decals per decal
// position, kept as comma-joined id lists in acquisition order. Every bike owns colour 1, wheel colour 1
// and "no decal" (id 0) at every position from the start.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/config/GameTypes.h"

namespace vq {

struct DataBikeDressItem {
  int bikeId = 0;
  std::map<BikeDressType, std::vector<int>> dresses;   // an empty list for each of the four kinds
  std::map<BikeDecalPosType, std::vector<int>> decals;  // an empty list for each position

  DataBikeDressItem();
  explicit DataBikeDressItem(int bikeId);
};

class DataBikeDress {
 public:
  static constexpr int DEFAULT_ID = 1;
  static constexpr int DEFAULT_DECAL_ID = 0;

  static DataBikeDress* getInstance();
  static void ResetInstance();

  bool initTables();
  void initData();

  /// Whether the bike owns that item of a non-decal kind; DECAL is a caller error (logged, false).
  bool HasDress(int bikeId, BikeDressType type, int dressId) const;
  /// True for any id of 0 or below (no decal is always available) on a known bike.
  bool HasDecal(int bikeId, BikeDecalPosType posType, int decalId) const;
  /// subType is the decal position for DECAL and 0 otherwise.
  void Unlock(int bikeId, BikeDressType type, int cfgId, int subType);
  void UnlockDecal(int bikeId, BikeDecalPosType decalType, int cfgId) {
    Unlock(bikeId, BikeDressType::DECAL, cfgId, Code(decalType));
  }
  /// The owned list with cfgId added, written inside the caller's transaction; memory stays as it is
  /// until ApplyUnlock. False when there is nothing to write (unknown bike, already owned); throws when
  /// the database refuses.
  bool WriteUnlock(int bikeId, BikeDressType type, int cfgId, int subType);
  void ApplyUnlock(int bikeId, BikeDressType type, int cfgId, int subType);
  /// "{}": the snapshot sends the customisations as an empty object.
  std::string ToJsonStr() const { return "{}"; }

  const DataBikeDressItem* getItem(int bikeId) const;
  /// Whole numbers of a comma-joined list, skipping pieces that are not ("1,,x,3" gives 1 and 3).
  static std::vector<int> ParseIds(const std::string& ids);
  static std::string JoinIds(const std::vector<int>& ids);

 private:
  std::vector<int>* ListOf(int bikeId, BikeDressType type, int subType);
  /// The number of rows written.
  static int WriteIds(int bikeId, BikeDressType type, int subType, const std::vector<int>& ids);
  std::map<int, DataBikeDressItem> dresses;
};

}  // namespace vq
