/*
 * Turns catalogue resources into parsed JSON and picks typed values from them, throwing
 * ConfigError at the first value that does not fit. LoadObject yields the document, Member finds a
 * required key, and Array, Int and Text build on Member. The references handed back point into the
 * caller's document, so it must outlive them.
 */
#include "game/config/ConfigJson.h"

#include <cmath>
#include <limits>

#include "platform/services/Resources.h"

namespace vq::configjson {

using nlohmann::json;

json LoadObject(const std::string& resourcePath) {
  auto text = Resources::LoadText(resourcePath);
  if (!text) throw ConfigError(resourcePath + " is missing");
  // With exceptions switched off, a syntax error comes back as a discarded value, which the next
  // line turns into a ConfigError.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded()) throw ConfigError(resourcePath + " is not valid JSON");
  if (!doc.is_object()) throw ConfigError(resourcePath + " is not a JSON object");
  return doc;
}

// A key whose value is null counts as missing, the same as an absent one.
const json& Member(const json& obj, const char* key) {
  if (!obj.is_object()) throw ConfigError(std::string("a record holding \"") + key + "\" is not an object");
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) throw ConfigError(std::string("missing \"") + key + "\"");
  return *it;
}

const json& Array(const json& obj, const char* key) {
  const json& v = Member(obj, key);
  if (!v.is_array()) throw ConfigError(std::string("\"") + key + "\" is not an array");
  return v;
}

int AsInt(const json& v, const std::string& what) {
  if (v.is_number_integer()) {
    // Unsigned values are compared as uint64_t, since one above the int64_t range would wrap if
    // read as signed. 3000000000 is out of range, and 3.0 is stored as a float and so is not a
    // whole number.
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else {
      auto s = v.get<int64_t>();
      if (s >= std::numeric_limits<int>::min() && s <= std::numeric_limits<int>::max()) return static_cast<int>(s);
    }
    throw ConfigError(what + " is out of range");
  }
  throw ConfigError(what + " is not a whole number");
}

int Int(const json& obj, const char* key) { return AsInt(Member(obj, key), std::string("\"") + key + "\""); }

// The fallback covers an absent or null key; a value of the wrong type still throws.
int IntOr(const json& obj, const char* key, int fallback) {
  if (!obj.is_object()) throw ConfigError(std::string("a record holding \"") + key + "\" is not an object");
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  return AsInt(*it, std::string("\"") + key + "\"");
}

float Number(const json& v, const std::string& what) {
  if (!v.is_number()) throw ConfigError(what + " is not a number");
  double d = v.get<double>();
  // The check is made on the double, before narrowing to float.
  if (!std::isfinite(d) || std::fabs(d) > 1e9) throw ConfigError(what + " is out of range");
  return static_cast<float>(d);
}

std::string Text(const json& obj, const char* key) {
  const json& v = Member(obj, key);
  if (!v.is_string()) throw ConfigError(std::string("\"") + key + "\" is not a text");
  return v.get<std::string>();
}

std::optional<std::string> TextIfPresent(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw ConfigError(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

const json& Element(const json& arr, size_t i, const std::string& what) {
  if (!arr.is_array() || arr.size() <= i) throw ConfigError(what + " has too few elements");
  return arr[i];
}

}  // namespace vq::configjson
