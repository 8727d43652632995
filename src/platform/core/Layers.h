// Named layers (0..31) and masks. The engine names the usual built-in layers; the game names its own at start.
#pragma once
#include <initializer_list>
#include <string>

namespace vq {

struct LayerMask {
  int value = 0;
  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}
  constexpr operator int() const { return value; }
  static constexpr int Everything = ~0;
  static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"

  /// Layer index of a name, or -1.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  /// Mask with the bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string> names);
  /// Names a layer (8..31 are free for the game).
  static void Define(int layer, const std::string& name);
};

}  // namespace vq
