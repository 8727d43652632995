// Numbers as players see them. Standard formats: "N0".."N9" / "n0".."n9" (digit groups of three with ",",
// that many decimals), "F0".."F9" (no groups), "D2" (integers padded). Custom patterns of '0' (digit,
// padded), '#' (digit if any), ',' (groups) and '.' such as "00.00". Halves round away from zero, the
// way the game's figures were always shown; a result that rounds to zero never shows a minus sign.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vq {

class NumberFormat {
 public:
  static std::string ToString(double value, std::string_view format);
  /// Fills "{0:00}:{1:00}:{2:00}"-style patterns; "{i}" alone prints the value as it is.
  static std::string Compose(std::string_view pattern, const std::vector<double>& values);
  /// Reads a number as shown (a sign, digit groups with ",", a decimal point); false when it is not one.
  static bool TryParse(std::string_view text, double& out);
};

}  // namespace vq
