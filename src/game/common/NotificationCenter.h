// The in-process event bus: named events, subscriptions in registration order, synchronous dispatch
// over a copy of the list so handlers may subscribe or unsubscribe while an event is delivered.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/common/DelegateNoti.h"
#include "game/common/GenericDictionary.h"

namespace vq {

class NotificationCenter {
 public:
  static constexpr const char* COIN_CHANGE = "coin_change";
  static constexpr const char* GEM_CHANGE = "gem_change";
  static constexpr const char* CLAIM_ACHIEVE = "claim_achieve";
  static constexpr const char* BIKE_BUY = "bike_buy";
  static constexpr const char* BIKE_SELECT = "bike_select";
  static constexpr const char* GARAGE_OPEN = "garage_open";
  static constexpr const char* GARAGE_CLOSE = "garage_close";
  static constexpr const char* BIKE_CHOOSE_DECOR = "bike_choose_decor";
  static constexpr const char* BIKE_CHOOSE_DRESS_ITEM = "bike_choose_dress_item";
  static constexpr const char* BIKE_UNLOCK_DRESS = "bike_unlock_dress";
  static constexpr const char* BIKE_UPGRADE = "bike_upgrade";
  static constexpr const char* SINGLE_MODE_SELECT = "single_mode_select";
  static constexpr const char* SINGLE_WAY_SELECT = "single_way_select";
  static constexpr const char* SINGLE_SCENE_SELECT = "single_scene_select";
  static constexpr const char* SINGLE_WEATHER_SELECT = "single_weather_select";
  static constexpr const char* AVATAR_USE = "avatar_use";
  static constexpr const char* CHANGE_NICKNAME = "change_nickname";
  static constexpr const char* RANK_RECEIVE = "rank_receive";
  static constexpr const char* RANK_LEVEL_CHOOSE = "rank_level_choose";
  static constexpr const char* RANK_PERIOD_CHOOSE = "rank_period_choose";
  static constexpr const char* SOUND_VOL = "sound_vol";
  static constexpr const char* STEER_MODE_SELECT = "steer_mode_select";
  static constexpr const char* ACCEL_MODE_SELECT = "accel_mode_select";

  /// The process-wide bus, made on first use and kept for the life of the process.
  static NotificationCenter* getInstance();

  /// Appends the subscription unless an equal one is already there; a null name is ignored.
  void Register(const char* eventName, DelegateNoti dele);
  /// Removes the first equal subscription; unknown names and null are ignored.
  void UnRegister(const char* eventName, DelegateNoti dele);
  /// Calls every subscriber of the name, in order, with param (may be null). A handler's exception
  /// ends the dispatch and reaches the sender.
  void Notify(const char* eventName, GenericDictionary* param = nullptr);

  size_t CountOf(const std::string& eventName) const;

 private:
  std::map<std::string, std::vector<DelegateNoti>> observers;
};

}  // namespace vq
