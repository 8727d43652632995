/*
 * Pins down number formatting with tables of value, format and expected text, then composing
 * several values into one string and parsing shown numbers back. No engine is needed, since the
 * calls are static and take all their input as arguments.
 */
#include <gtest/gtest.h>

#include "platform/ui/NumberFormat.h"

namespace vq {
namespace {

TEST(NumberFormatTest, FormatsAsPlayersSeeThem) {
  struct Case {
    double v;
    const char* fmt;
    const char* want;
  };
  // Halves round away from zero, so 2.5 gives 3 and -1234.5 gives -1,235. A value that rounds to
  // zero loses its sign: -0.04 gives 0.0. In "00.00" the zeros before the point are a minimum
  // width, so 7.5 gets a leading zero while 123.456 keeps all its digits.
  const Case cases[] = {
      {12345.678, "n2", "12,345.68"}, {1234567, "N0", "1,234,567"}, {12345.678, "n1", "12,345.7"},
      {999.5, "N0", "1,000"},         {-1234.5, "N0", "-1,235"},    {0, "N0", "0"},
      {123, "N2", "123.00"},          {3.14159, "F1", "3.1"},       {2.5, "F0", "3"},
      {0.05, "F1", "0.1"},            {-0.04, "F1", "0.0"},         {1234.5, "F0", "1235"},
      {7.5, "00.00", "07.50"},        {123.456, "00.00", "123.46"}, {0, "00.00", "00.00"},
      {5, "00", "05"},                {61, "00", "61"},             {7, "D3", "007"},
      {1234567.891, "#,##0.0", "1,234,567.9"},                      {0.5, "0.##", "0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::ToString(c.v, c.fmt), c.want) << c.v << " " << c.fmt;
}

TEST(NumberFormatTest, ComposesTimesAndReadsShownNumbersBack) {
  EXPECT_EQ(NumberFormat::Compose("{0:00}:{1:00}:{2:00}", {1, 2, 3}), "01:02:03");
  // Each value is rounded on its own with no carry into the next field, so 59.6 seconds prints 60
  // and the minutes stay 05.
  EXPECT_EQ(NumberFormat::Compose("{0:00}:{1:00}:{2:00}", {12, 5, 59.6}), "12:05:60");
  EXPECT_EQ(NumberFormat::Compose("{0} km {{x}}", {2.5}), "2.5 km {x}");
  EXPECT_EQ(NumberFormat::Compose("{3:00}", {1}), "") << "a missing value prints nothing";
  double v = 0;
  struct Parse {
    const char* text;
    bool ok;
    double value;
  };
  for (Parse p : {Parse{"12,345.68", true, 12345.68}, Parse{"-1,000", true, -1000}, Parse{" 42 ", true, 42},
                  Parse{"+7.5", true, 7.5}, Parse{"", false, 0}, Parse{"abc", false, 0}, Parse{"1.2.3", false, 0},
                  Parse{"-", false, 0}}) {
    EXPECT_EQ(NumberFormat::TryParse(p.text, v), p.ok) << p.text;
    // The value is compared only after a successful parse; what v holds after a failure is not
    // laid down here.
    if (p.ok) {
      EXPECT_DOUBLE_EQ(v, p.value) << p.text;
    }
  }
}

}  // namespace
}  // namespace vq
