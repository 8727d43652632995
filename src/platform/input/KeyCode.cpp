/*
 * Translates between key codes and their written names. Both directions draw on one name table
 * generated from the VQ_KEYCODES list, so a key added there is known to both at once. Text being
 * looked up is trimmed and lower-cased first, and mouse button numbers are turned into codes by
 * offset.
 */
#include "platform/input/KeyCode.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace vq {

namespace {

// Index 0 holds the empty name of None, which the list leaves out, so that each later name sits at
// the index equal to its code.
const char* const kNames[] = {
    "",
#define VQ_KEYCODE_NAME(code, name) name,
    VQ_KEYCODES(VQ_KEYCODE_NAME)
#undef VQ_KEYCODE_NAME
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(KeyCode::Count));

// " Page Up " becomes "page up": blanks inside the name stay, and text of blanks alone becomes
// empty.
std::string Canonical(const std::string& name) {
  size_t b = name.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = name.find_last_not_of(" \t");
  std::string s = name.substr(b, e - b + 1);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

const char* KeyName(KeyCode k) {
  int i = static_cast<int>(k);
  if (i < 0 || i >= static_cast<int>(KeyCode::Count)) return "";
  return kNames[i];
}

std::optional<KeyCode> KeyFromName(const std::string& name) {
  static const std::unordered_map<std::string, KeyCode> byName = [] {
    std::unordered_map<std::string, KeyCode> m;
    // Starts at 1 to keep None's empty name out of the map, so blank text finds nothing.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) m.emplace(kNames[i], static_cast<KeyCode>(i));
    // Names other engines and older scripts use for the same keys.
    m.emplace("left control", KeyCode::LeftControl);
    m.emplace("right control", KeyCode::RightControl);
    m.emplace("pageup", KeyCode::PageUp);
    m.emplace("pagedown", KeyCode::PageDown);
    m.emplace("esc", KeyCode::Escape);
    return m;
  }();
  auto it = byName.find(Canonical(name));
  if (it == byName.end()) return std::nullopt;
  return it->second;
}

KeyCode MouseButtonKey(int b) {
  if (b < 0 || b > 4) return KeyCode::None;
  // Relies on Mouse0 to Mouse4 standing next to each other in the list.
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
}

}  // namespace vq
