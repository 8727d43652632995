/*
 * Rebuilds a ledger row's check value: the event and currency codes become names, CheckValueText
 * joins them with delta and result, and CheckValue hashes that text. The names are hashed as
 * spelled, so changing one changes the check value of every row with that code.
 */
#include "domain/CheckValue.h"

#include "domain/Crypto.h"

namespace vq::server {

std::string BookingEventName(int event) {
  switch (event) {
    case 0: return "UNKNOWN";
    case 31: return "LOGIN_REWARD";
    case 32: return "LOGIN_REWARD_STREAK";
    case 41: return "WATCH_AD";
    case 42: return "DOUBLE_COIN";
    case 51: return "LEVEL_TRY";
    case 61: return "REVIVE_SINGLE";
    case 71: return "REVIVE_QUICK";
    case 72: return "REVIVE_LEVEL";
    case 76: return "BOOSTER_BUY";
    case 111: return "BIKE_UNLOCK";
    case 112: return "BIKE_UPGRADE";
    case 113: return "COLOR_UNLOCK";
    case 114: return "WHEEL_UNLOCK";
    case 115: return "DECAL_UNLOCK";
    case 121: return "ACHIEVE_CLAIM";
    // A code without a name enters the text as its digits: event 200, type 2, delta 50 and result
    // 150 give "200_COIN_50_150".
    default: return std::to_string(event);
  }
}

std::string MoneyTypeName(int type) {
  switch (type) {
    case 0: return "NONE";
    case kMoneyGem: return "GEM";
    case kMoneyCoin: return "COIN";
    case 9: return "ITEM";
    default: return std::to_string(type);
  }
}

std::string CheckValueText(int event, int type, int64_t delta, int64_t result) {
  return BookingEventName(event) + "_" + MoneyTypeName(type) + "_" + std::to_string(delta) + "_" +
         std::to_string(result);
}

std::string CheckValue(int event, int type, int64_t delta, int64_t result) {
  return Sha1HexUpper(CheckValueText(event, type, delta, result));
}

}  // namespace vq::server
