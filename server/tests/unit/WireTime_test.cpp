/*
 * Checks the conversion between Unix seconds and the "YYYY-MM-DD hh:mm:ss" text, both ways for
 * each sample, and the day numbers counted from 1970-01-01.
 */
#include <gtest/gtest.h>

#include "domain/WireTime.h"

namespace vq::server {
namespace {

TEST(WireTime, FormatsAndParsesTheGamesForm) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "1970-01-01 00:00:00"},
      {1709294400, "2024-03-01 12:00:00"},
      {1709251199, "2024-02-29 23:59:59"},  // leap day
      {951782400, "2000-02-29 00:00:00"},   // century leap year
      {4102444799, "2099-12-31 23:59:59"},
      {-1, "1969-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatWireTime(c.seconds), c.text);
    EXPECT_EQ(ParseWireTime(c.text), c.seconds) << c.text;
  }
  EXPECT_EQ(FormatWireDay(1709294400), "2024-03-01");
  EXPECT_EQ(DayNumber(86399), 0);
  EXPECT_EQ(DayNumber(86400), 1);
  // One second before 1970 belongs to day -1. Plain integer division by 86400 would give 0, so the
  // result has to be rounded down.
  EXPECT_EQ(DayNumber(-1), -1);
}

TEST(WireTime, RefusesEverythingButTheExactForm) {
  // The text with a leading space and the one made of letters both have the right 19 characters,
  // so a check of the length alone would let them through.
  for (const char* bad : {"2024-02-29 23:59:59.5", "2024-02-30 00:00:00", "2023-02-29 00:00:00", "1900-02-29 00:00:00",
                          "2024-03-01", "2024-03-01T12:00:00", "2024-3-01 12:00:00", "2024-03-01 24:00:00",
                          "2024-03-01 12:60:00", "2024-03-01 12:00:60", " 2024-03-01 12:00:0", "2024-13-01 12:00:00",
                          "2024-00-10 12:00:00", "abcd-ef-gh ij:kl:mn", ""})
    EXPECT_FALSE(ParseWireTime(bad).has_value()) << bad;
}

}  // namespace
}  // namespace vq::server
