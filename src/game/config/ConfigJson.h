// Strict readers for the catalogue's JSON resources: a missing key, a value of the wrong type or out of
// range throws ConfigError with a short reason, so a broken file stops loading instead of crashing later.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace vq::configjson {

struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Loads a text resource and parses it as a JSON object.
nlohmann::json LoadObject(const std::string& resourcePath);
const nlohmann::json& Member(const nlohmann::json& obj, const char* key);
const nlohmann::json& Array(const nlohmann::json& obj, const char* key);
/// The value itself as an int; what names it in the error.
int AsInt(const nlohmann::json& v, const std::string& what);
int Int(const nlohmann::json& obj, const char* key);
int IntOr(const nlohmann::json& obj, const char* key, int fallback);
float Number(const nlohmann::json& v, const std::string& what);
std::string Text(const nlohmann::json& obj, const char* key);
std::optional<std::string> TextIfPresent(const nlohmann::json& obj, const char* key);
const nlohmann::json& Element(const nlohmann::json& arr, size_t i, const std::string& what);

}  // namespace vq::configjson
