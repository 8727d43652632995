/*
 * Maps layer names to indices 0 to 31 and back through one table shared by the whole process, and
 * builds bit masks from names.
 */
#include "platform/core/Layers.h"

#include <array>

namespace vq {
namespace {
std::array<std::string, 32>& names() {
  static std::array<std::string, 32> n = [] {
    std::array<std::string, 32> a{};
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match the first
  // unnamed slot.
  if (name.empty()) return -1;
  auto& n = names();
  for (int i = 0; i < 32; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? names()[static_cast<size_t>(layer)] : std::string();
}

int LayerMask::GetMask(std::initializer_list<std::string> list) {
  int mask = 0;
  // Each known name sets the bit of its index: "Default" (0) and "UI" (5) give 1 | 32 = 33.
  for (const auto& s : list)
    if (int l = NameToLayer(s); l >= 0) mask |= 1 << l;
  return mask;
}

void LayerMask::Define(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) names()[static_cast<size_t>(layer)] = name;
}

}  // namespace vq
