/*
 * Pins the text hashed for a ledger row and its upper-case hex SHA-1 to fixed strings, so a change
 * to either breaks a comparison here.
 */
#include <gtest/gtest.h>

#include "domain/CheckValue.h"

namespace vq::server {
namespace {

TEST(CheckValue, IsTheSha1OfTheGamesText) {
  EXPECT_EQ(CheckValueText(111, 2, -5000, 1200), "BIKE_UNLOCK_COIN_-5000_1200");
  EXPECT_EQ(CheckValue(111, 2, -5000, 1200), "036B9DB5A3DE35A11CA1879CE1585E3E9381A4F7");
  EXPECT_EQ(CheckValue(31, 1, 5, 5), "F0E260CF67ECD838EC32E087ACC69D2EBB7CDFF3");
  // Codes outside the enumerations are written as numbers.
  EXPECT_EQ(CheckValueText(77, 2, 1, 2), "77_COIN_1_2");
  EXPECT_EQ(CheckValue(77, 2, 1, 2), "676FDD75B5DC86E310D94F633E9AEFB110F31F20");
  // The event has a name here but type 3 has none, so each part falls back to digits separately.
  EXPECT_EQ(CheckValueText(121, 3, 5, 10), "ACHIEVE_CLAIM_3_5_10");
  EXPECT_EQ(CheckValue(121, 3, 5, 10), "27959449FBB0F3B1910E7D3A4DDD729FBEFC6F48");
}

}  // namespace
}  // namespace vq::server
