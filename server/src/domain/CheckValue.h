// The ledger row's check value, computed exactly as the game computes it when it books a row, so the
// server can recompute it from the row's event, currency, delta and result alone.
#pragma once
#include <cstdint>
#include <string>

namespace vq::server {

/// The game's name of a ledger event code ("BIKE_UNLOCK"), or the decimal code when it has none.
std::string BookingEventName(int event);
/// The game's name of a currency code ("GEM", "COIN", "NONE", "ITEM"), or the decimal code.
std::string MoneyTypeName(int type);
/// "<event>_<currency>_<delta>_<result>", e.g. "BIKE_UNLOCK_COIN_-5000_1200".
std::string CheckValueText(int event, int type, int64_t delta, int64_t result);
/// 40 upper-case hexadecimal digits of the SHA-1 of CheckValueText.
std::string CheckValue(int event, int type, int64_t delta, int64_t result);

inline constexpr int kMoneyGem = 1;
inline constexpr int kMoneyCoin = 2;
inline constexpr int kEventLoginReward = 31;

}  // namespace vq::server
