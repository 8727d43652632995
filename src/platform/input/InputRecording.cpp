/*
 * Turns a recording into compact JSON text and reads it back. Writing leaves out event fields that
 * still hold their defaults, and reading puts those defaults back. The helpers for reading throw
 * on anything that does not fit, and FromJson catches it, so a caller gets either a complete
 * recording or nothing.
 */
#include "platform/input/InputRecording.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"

namespace vq {

namespace {

using json = nlohmann::json;
using T = InputEvent::Type;

// Indexed by the value of InputEvent::Type, so the order must follow the enum. These strings are
// what the text holds: renaming one makes recordings already saved with it unreadable.
const char* const kTypeNames[] = {"key_down", "key_up", "mouse_move", "mouse_wheel", "touch_down",
                                  "touch_move", "touch_up", "touch_cancel", "acceleration",
                                  "pad_added", "pad_removed", "pad_axis", "pad_down", "pad_up",
                                  "focus_lost"};
constexpr int kTypeCount = static_cast<int>(sizeof(kTypeNames) / sizeof(kTypeNames[0]));
// Catches a type added without a name, but not two names in the wrong order.
static_assert(kTypeCount == static_cast<int>(T::FocusLost) + 1);

std::optional<T> TypeFromName(const std::string& s) {
  for (int i = 0; i < kTypeCount; ++i)
    if (s == kTypeNames[i]) return static_cast<T>(i);
  return std::nullopt;
}

json EventToJson(const InputEvent& e) {
  json j = {{"t", kTypeNames[static_cast<int>(e.type)]}};
  // A key is stored by name, so a recording does not depend on the numbers in KeyCode.
  if (e.key != KeyCode::None) j["k"] = KeyName(e.key);
  if (e.id != 0) j["id"] = e.id;
  if (e.code != 0) j["c"] = e.code;
  if (e.value.x != 0 || e.value.y != 0 || e.value.z != 0) j["v"] = {e.value.x, e.value.y, e.value.z};
  return j;
}

// A file's numbers are read only when they fit what they go into: converting 1e30 to an integer, or
// 1e300 to a float, is undefined or gives infinity, and the second would not even write back out.
template <class Int>
Int WholeOr(const json& obj, const char* key, Int fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  // The parser stores non-negative whole numbers as unsigned, so the limit is compared as unsigned
  // before the cast. For an int, 3000000000 is above 2147483647 and ends at the throw below.
  if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<Int>::max()))
    return static_cast<Int>(it->get<uint64_t>());
  // is_number_integer is also true for unsigned numbers, so those are excluded here: one that was
  // too large above must not be read again as signed. A number written as 3.0 is a float and
  // matches neither branch.
  if (it->is_number_integer() && !it->is_number_unsigned()) {
    const int64_t v = it->get<int64_t>();
    if (v >= std::numeric_limits<Int>::min() && v <= std::numeric_limits<Int>::max()) return static_cast<Int>(v);
  }
  throw std::runtime_error(std::string("\"") + key + "\" is not a whole number in range");
}

float FiniteFloat(const json& v) {
  if (!v.is_number()) throw std::runtime_error("a value is not a number");
  const double d = v.get<double>();
  // Written as a negated <= so that NaN fails too. 1e39 is a valid double but above the largest
  // float, about 3.4e38.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) throw std::runtime_error("a value is out of range");
  return static_cast<float>(d);
}

InputEvent EventFromJson(const json& j) {
  if (!j.is_object()) throw std::runtime_error("an event is not an object");
  InputEvent e;
  // at() throws when "t" is missing, so an event without a type rejects the whole text.
  auto type = TypeFromName(j.at("t").get<std::string>());
  if (!type) throw std::runtime_error("unknown event type");
  e.type = *type;
  if (j.contains("k")) {
    auto k = KeyFromName(j.at("k").get<std::string>());
    if (!k) throw std::runtime_error("unknown key");
    e.key = *k;
  }
  e.id = WholeOr<int64_t>(j, "id", 0);
  e.code = WholeOr<int>(j, "c", 0);
  if (j.contains("v")) {
    const json& v = j.at("v");
    if (!v.is_array() || v.size() != 3) throw std::runtime_error("bad value");
    e.value = {FiniteFloat(v[0]), FiniteFloat(v[1]), FiniteFloat(v[2])};
  }
  return e;
}

}  // namespace

std::string InputRecording::ToJson() const {
  // Starting from an explicit array makes a recording without events write [] instead of null.
  json frs = json::array();
  for (const Frame& f : frames) {
    json evs = json::array();
    for (const InputEvent& e : f.events) evs.push_back(EventToJson(e));
    frs.push_back({{"f", f.frame}, {"e", evs}});
  }
  return json{{"version", 1}, {"length", length}, {"frames", frs}}.dump();
}

std::optional<InputRecording> InputRecording::FromJson(const std::string& text) {
  try {
    json j = json::parse(text);
    InputRecording r;
    // Starting at -1 lets frame 0 come first and rejects negative numbers. Each number must then
    // exceed the last, because playback walks the frames forward only.
    int64_t last = -1;
    for (const json& f : j.at("frames")) {
      if (!f.is_object() || !f.contains("f")) throw std::runtime_error("a frame without its number");
      Frame fr;
      fr.frame = WholeOr<int64_t>(f, "f", 0);
      if (fr.frame <= last) throw std::runtime_error("frames out of order");
      last = fr.frame;
      const json& events = f.at("e");
      if (events.size() > kMaxEventsPerFrame)
        throw std::runtime_error("frame " + std::to_string(fr.frame) + " holds more than " +
                                 std::to_string(kMaxEventsPerFrame) + " events");
      for (const json& e : events) fr.events.push_back(EventFromJson(e));
      r.frames.push_back(std::move(fr));
    }
    // Without a length, the recording ends with its last frame that had events: frames 0 and 5
    // give 6, and no frames give 0.
    r.length = WholeOr<int64_t>(j, "length", last + 1);
    if (r.length <= last) throw std::runtime_error("length shorter than its frames");
    return r;
  } catch (const std::exception& ex) {
    Log::warn("InputRecording.FromJson: not a recording ({})", ex.what());
    return std::nullopt;
  }
}

}  // namespace vq
