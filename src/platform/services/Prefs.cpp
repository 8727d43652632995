#include "platform/services/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
  std::string path;
  std::map<std::string, Value> values;
  bool dirty = false;
  bool failing = false;
  // The file exists but could not be read: it still holds the player's settings, so it is never replaced.
  bool keepFile = false;
};

Store& store() {
  static Store s;
  return s;
}

// Keeps one section's entries that hold the kind the section is for; answers how many were dropped.
template <class Keep>
int loadSection(const nlohmann::json& j, const char* section, Keep keep) {
  auto it = j.find(section);
  if (it == j.end()) return 0;
  if (!it->is_object()) return 1;
  int dropped = 0;
  for (auto& [k, v] : it->items())
    if (!keep(k, v)) ++dropped;
  return dropped;
}

void setAside(Store& s, const std::string& why) {
  s.values.clear();
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  std::string aside = s.path + ".unreadable-" + std::to_string(stamp);
  std::error_code ec;
  std::filesystem::rename(s.path, aside, ec);
  Log::error("Prefs: {} is unreadable ({}); kept as {} and starting with defaults", s.path, why, aside);
}

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }

// JSON allows numbers that no double holds (1e400); the parser refuses the whole text for one of them.
// Such a number becomes null, which the loaders drop like any other value that does not read back.
std::string NullNumbersOutOfRange(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      const size_t start = i++;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      i = std::min(i + 1, text.size());
      out.append(text, start, i - start);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const size_t start = i;
      while (i < text.size() && IsNumberChar(text[i])) ++i;
      const std::string number = text.substr(start, i - start);
      char* end = nullptr;
      const bool whole = std::isinf(std::strtod(number.c_str(), &end)) && end == number.c_str() + number.size();
      out += whole ? std::string("null") : number;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Answers false, with errno set, when the file is there but cannot be read.
bool ReadWhole(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[8192];
  ssize_t n = 0;
  while ((n = ::read(fd, buf, sizeof buf)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

void loadFrom(Store& s) {
  std::string text;
  if (!ReadWhole(s.path, text)) {
    const int err = errno;
    if (err == ENOENT) return;  // first run
    s.keepFile = true;
    Log::error("Prefs: {} cannot be read ({}); it is kept as it is and this session runs on defaults without "
               "saving settings",
               s.path, std::strerror(err));
    return;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(NullNumbersOutOfRange(text));
  } catch (const std::exception& e) {
    setAside(s, e.what());
    return;
  }
  if (!j.is_object()) {
    setAside(s, "not an object");
    return;
  }
  // A single value that does not read back (a float that was not finite is written as null) is dropped
  // alone, so it never costs the other settings.
  int dropped = loadSection(j, "ints", [&](const std::string& k, const nlohmann::json& v) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<int64_t>();
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
      return false;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    s.values[k] = static_cast<int>(n);
    return true;
  });
  dropped += loadSection(j, "floats", [&](const std::string& k, const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const float f = v.get<float>();
    if (!std::isfinite(f)) return false;
    s.values[k] = f;
    return true;
  });
  dropped += loadSection(j, "strings", [&](const std::string& k, const nlohmann::json& v) {
    if (!v.is_string()) return false;
    s.values[k] = v.get<std::string>();
    return true;
  });
  if (dropped) Log::warn("Prefs: {} value(s) in {} could not be read and start from their defaults", dropped, s.path);
}

}  // namespace

void Prefs::Open(const std::string& dataDir) {
  Store& s = store();
  s = Store{};
  s.path = (std::filesystem::path(dataDir) / "prefs.json").string();
  loadFrom(s);
}

std::string Prefs::filePath() { return store().path; }

int Prefs::GetInt(const std::string& key, int d) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return d;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : d;
}

float Prefs::GetFloat(const std::string& key, float d) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return d;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : d;
}

std::string Prefs::GetString(const std::string& key, const std::string& d) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return d;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : d;
}

void Prefs::SetInt(const std::string& key, int value) { store().values[key] = value; store().dirty = true; }
void Prefs::SetFloat(const std::string& key, float value) { store().values[key] = value; store().dirty = true; }
void Prefs::SetString(const std::string& key, const std::string& value) {
  store().values[key] = value;
  store().dirty = true;
}
bool Prefs::HasKey(const std::string& key) { return store().values.count(key) != 0; }
void Prefs::DeleteKey(const std::string& key) {
  if (store().values.erase(key)) store().dirty = true;
}
void Prefs::DeleteAll() {
  store().values.clear();
  store().dirty = true;
}

bool Prefs::Save() {
  Store& s = store();
  if (s.keepFile) return false;
  if (!s.dirty || s.path.empty()) return true;
  nlohmann::json j;
  j["version"] = 1;
  j["ints"] = nlohmann::json::object();
  j["floats"] = nlohmann::json::object();
  j["strings"] = nlohmann::json::object();
  for (auto& [k, v] : s.values) {
    if (auto* i = std::get_if<int>(&v)) j["ints"][k] = *i;
    else if (auto* f = std::get_if<float>(&v)) j["floats"][k] = *f;
    else j["strings"][k] = std::get<std::string>(v);
  }
  std::string text = j.dump(1);
  if (!WriteFileAtomically(s.path, text)) {
    // Saving is retried every frame; a full disk is reported once, not sixty times a second.
    if (!s.failing) Log::error("Prefs: could not write {}; will keep trying", s.path);
    s.failing = true;
    return false;
  }
  if (s.failing) Log::info("Prefs: {} written again", s.path);
  s.failing = false;
  s.dirty = false;
  return true;
}

}  // namespace vq
