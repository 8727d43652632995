#include "platform/input/InputRecording.h"

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"

namespace vq {

namespace {

using json = nlohmann::json;
using T = InputEvent::Type;

const char* const kTypeNames[] = {"key_down", "key_up", "mouse_move", "mouse_wheel", "touch_down",
                                  "touch_move", "touch_up", "touch_cancel", "acceleration",
                                  "pad_added", "pad_removed", "pad_axis", "pad_down", "pad_up",
                                  "focus_lost"};
constexpr int kTypeCount = static_cast<int>(sizeof(kTypeNames) / sizeof(kTypeNames[0]));
static_assert(kTypeCount == static_cast<int>(T::FocusLost) + 1);

std::optional<T> TypeFromName(const std::string& s) {
  for (int i = 0; i < kTypeCount; ++i)
    if (s == kTypeNames[i]) return static_cast<T>(i);
  return std::nullopt;
}

json EventToJson(const InputEvent& e) {
  json j = {{"t", kTypeNames[static_cast<int>(e.type)]}};
  if (e.key != KeyCode::None) j["k"] = KeyName(e.key);
  if (e.id != 0) j["id"] = e.id;
  if (e.code != 0) j["c"] = e.code;
  if (e.value.x != 0 || e.value.y != 0 || e.value.z != 0) j["v"] = {e.value.x, e.value.y, e.value.z};
  return j;
}

InputEvent EventFromJson(const json& j) {
  InputEvent e;
  auto type = TypeFromName(j.at("t").get<std::string>());
  if (!type) throw std::runtime_error("unknown event type");
  e.type = *type;
  if (j.contains("k")) {
    auto k = KeyFromName(j.at("k").get<std::string>());
    if (!k) throw std::runtime_error("unknown key");
    e.key = *k;
  }
  e.id = j.value("id", int64_t{0});
  e.code = j.value("c", 0);
  if (j.contains("v")) {
    const json& v = j.at("v");
    if (!v.is_array() || v.size() != 3) throw std::runtime_error("bad value");
    e.value = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  return e;
}

}  // namespace

std::string InputRecording::ToJson() const {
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
    int64_t last = -1;
    for (const json& f : j.at("frames")) {
      Frame fr;
      fr.frame = f.at("f").get<int64_t>();
      if (fr.frame <= last) throw std::runtime_error("frames out of order");
      last = fr.frame;
      const json& events = f.at("e");
      if (events.size() > kMaxEventsPerFrame)
        throw std::runtime_error("frame " + std::to_string(fr.frame) + " holds more than " +
                                 std::to_string(kMaxEventsPerFrame) + " events");
      for (const json& e : events) fr.events.push_back(EventFromJson(e));
      r.frames.push_back(std::move(fr));
    }
    r.length = j.value("length", last + 1);
    if (r.length <= last) throw std::runtime_error("length shorter than its frames");
    return r;
  } catch (const std::exception& ex) {
    Log::warn("InputRecording.FromJson: not a recording ({})", ex.what());
    return std::nullopt;
  }
}

}  // namespace vq
