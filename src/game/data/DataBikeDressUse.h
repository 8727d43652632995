// The customisation in use on each bike (t_bike_dress_use): colour, wheel colour and the decal at each
// position. The row written last for a pair holds the current choice.
#pragma once
#include <map>

#include "game/config/GameTypes.h"

namespace vq {

struct DataBikeDressUseItem {
  std::map<BikeDressType, int> dresses;   // a kind without an entry counts as 0
  std::map<BikeDecalPosType, int> decals;  // a position without an entry counts as 0
};

class DataBikeDressUse {
 public:
  static DataBikeDressUse* getInstance();
  static void ResetInstance();

  bool initTables();
  void initData();

  /// The id in use, or 1 when nothing is stored.
  int getDress(int bikeId, BikeDressType type) const;
  int getColor(int bikeId) const { return getDress(bikeId, BikeDressType::COLOR); }
  int getWheelColor(int bikeId) const { return getDress(bikeId, BikeDressType::WHEEL_COLOR); }
  /// The decal in use at a position, or 0 for none.
  int getDecal(int bikeId, BikeDecalPosType type) const;
  void Use(int bikeId, BikeDressType type, int dressId);
  /// 0 takes the decal off.
  void UseDecal(int bikeId, BikeDecalPosType type, int decalId);
  DataBikeDressUseItem& getDressUseItem(int bikeId) { return dresses[bikeId]; }

 private:
  std::map<int, DataBikeDressUseItem> dresses;
};

}  // namespace vq
