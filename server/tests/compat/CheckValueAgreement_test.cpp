// The server recomputes ledger check values with its own code; this pins it to the game's on the same rows.
#include <gtest/gtest.h>

#include "domain/CheckValue.h"
#include "game/data/DataBooking.h"

namespace {

TEST(CheckValueAgreement, ServerAndGameComputeTheSameValue) {
  const int events[] = {0, 31, 32, 41, 42, 51, 61, 71, 72, 76, 111, 112, 113, 114, 115, 121, 7, 999};
  const int types[] = {0, 1, 2, 9, 3};
  const int64_t amounts[][2] = {{100, 1100}, {-5000, 1200}, {0, 0}, {5, 5}, {-1, -1},
                                {INT64_MAX, INT64_MIN}, {1234567890123, 9876543210}};
  for (int e : events)
    for (int t : types)
      for (const auto& a : amounts) {
        const auto ev = static_cast<vq::BookingEventType>(e);
        const auto mt = static_cast<vq::MoneyType>(t);
        ASSERT_EQ(vq::server::CheckValueText(e, t, a[0], a[1]), vq::DataBooking::ChecksumText(ev, mt, a[0], a[1]));
        ASSERT_EQ(vq::server::CheckValue(e, t, a[0], a[1]), vq::DataBooking::Checksum(ev, mt, a[0], a[1]));
      }
}

}  // namespace
