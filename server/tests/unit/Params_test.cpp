/*
 * Checks the parser of URL-encoded parameters and the typed getters on top of it. Parsing refuses
 * bad encoding and duplicate keys for the input as a whole, while a wrong number or an overlong
 * text shows only when its getter is called. Both kinds of failure arrive as ApiError.
 */
#include <gtest/gtest.h>

#include "http/ApiError.h"
#include "http/Params.h"

namespace vq::server {
namespace {

// Turns the outcome into a string a table can hold: the error code, or empty text when the input
// was accepted.
std::string ErrorOf(const std::string& encoded) {
  try {
    Params::Parse(encoded, "query");
  } catch (const ApiError& e) {
    return e.code;
  }
  return "";
}

TEST(Params, DecodesEachValueOnce) {
  const Params p = Params::Parse("model=Pixel%207%20Pro&note=a+b&pct=%2520&utf=Zo%C3%AB&empty=&bare&amp=%26%3D", "query");
  EXPECT_EQ(*p.find("model"), "Pixel 7 Pro");
  EXPECT_EQ(*p.find("note"), "a b");
  EXPECT_EQ(*p.find("pct"), "%20") << "decoded once, not twice";
  EXPECT_EQ(*p.find("utf"), "Zoë");
  EXPECT_EQ(*p.find("empty"), "");
  EXPECT_EQ(*p.find("bare"), "");
  EXPECT_EQ(*p.find("amp"), "&=");
  EXPECT_FALSE(p.has("missing"));
  EXPECT_TRUE(Params::Parse("", "query").items().empty());
  EXPECT_EQ(Params::Parse("a=1&&b=2&", "query").items().size(), 2u);
}

TEST(Params, RefusesBrokenInput) {
  struct Case {
    const char* encoded;
    const char* error;
  };
  // Percent escapes must decode to valid UTF-8 without NUL. C0 80 is an overlong form, ED A0 80 a
  // surrogate half, F4 90 80 80 lies above U+10FFFF, and a lone C3 is cut short.
  const Case cases[] = {
      {"a=%", "bad_encoding"},      {"a=%4", "bad_encoding"},     {"a=%G0", "bad_encoding"},
      {"a=%00", "bad_encoding"},    {"a=%C3", "bad_encoding"},    {"a=%C0%80", "bad_encoding"},
      {"a=%ED%A0%80", "bad_encoding"}, {"a=%F4%90%80%80", "bad_encoding"}, {"=1", "bad_encoding"},
      {"a=1&a=2", "duplicate_key"}, {"a=1&b=2&a=", "duplicate_key"}, {"a=ok", ""},
      {"a=%F0%9F%8F%8D", ""},  // a motorbike emoji
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.encoded), c.error) << c.encoded;
}

TEST(Params, TypedValuesAreStrict) {
  // The value of s decodes to "+3" and that of sp to " 3", both refused as integers; over is one
  // more than INT64_MAX.
  const Params p = Params::Parse("n=42&neg=-7&big=9223372036854775807&over=9223372036854775808&f=1.5&s=%2B3&sp=%203&t=x", "query");
  EXPECT_EQ(p.integer("n"), 42);
  EXPECT_EQ(p.integer("neg"), -7);
  EXPECT_EQ(p.integer("big"), INT64_MAX);
  for (const char* key : {"over", "f", "s", "sp", "t", "missing"}) EXPECT_THROW(p.integer(key), ApiError) << key;
  // The second argument is a lower bound, so -7 is refused.
  EXPECT_THROW(p.integer("neg", 0), ApiError);
  EXPECT_THROW(p.int32("big"), ApiError);
  EXPECT_EQ(p.integerOr("missing", 9), 9);
  EXPECT_THROW(p.integerOr("f", 9), ApiError) << "a value that is there must be right";
  EXPECT_EQ(p.text("t", 1), "x");
  EXPECT_THROW(p.text("t", 0), ApiError);
}

TEST(Params, DecimalAndUtf8Helpers) {
  EXPECT_EQ(ParseDecimal("0"), 0);
  EXPECT_EQ(ParseDecimal("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"", "-", "+1", " 1", "1 ", "0x10", "1e3", "--1"}) EXPECT_FALSE(ParseDecimal(bad)) << bad;
  EXPECT_TRUE(IsCleanUtf8("plain"));
  // The length is given because a plain C string would end at the NUL and pass as "a".
  EXPECT_FALSE(IsCleanUtf8(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace vq::server
