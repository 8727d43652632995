/*
 * Finds game resources in two separate places: text files under a root folder, and objects
 * registered in memory by path. LoadText checks the path and tries file names in turn, while
 * FindAny looks only at the registry. Both the root and the registry last for the whole process.
 */
#include "platform/services/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/services/Log.h"

#ifndef VELQUORA_ASSETS_DIR
#define VELQUORA_ASSETS_DIR "assets"
#endif

namespace vq {
namespace {
std::string& rootDir() {
  static std::string r = [] {
    // Read once, at the first use of the root; an empty variable counts as unset.
    if (const char* e = std::getenv("VELQUORA_ASSETS"); e && *e) return std::string(e);
    return std::string(VELQUORA_ASSETS_DIR);
  }();
  return r;
}
std::unordered_map<std::string, std::any>& registry() {
  static std::unordered_map<std::string, std::any> r;
  return r;
}
bool safePath(const std::string& p) {
  // Resource paths are names inside the assets folder; never let one climb out of it.
  if (p.empty() || p.front() == '/') return false;
  // Whole path parts are compared, so "a..b" passes and "a/../b" is refused.
  for (const auto& part : std::filesystem::path(p))
    if (part == "..") return false;
  return true;
}
}  // namespace

void Resources::SetRoot(const std::string& dir) { rootDir() = dir; }
std::string Resources::root() { return rootDir(); }

std::optional<std::string> Resources::LoadText(const std::string& path) {
  if (safePath(path)) {
    // The order decides between namesakes: "cars" tries cars.json, then cars.txt, then plain cars.
    for (const char* ext : {".json", ".txt", ""}) {
      std::filesystem::path f = std::filesystem::path(rootDir()) / (path + ext);
      std::error_code ec;
      if (!std::filesystem::is_regular_file(f, ec)) continue;
      std::ifstream in(f, std::ios::binary);
      if (!in) continue;
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    }
  }
  LogMissing(path);
  return std::nullopt;
}

void Resources::RegisterAny(const std::string& path, std::any object) { registry()[path] = std::move(object); }

// The pointer stays good while other paths are registered, but not past ClearRegistered.
const std::any* Resources::FindAny(const std::string& path) {
  auto it = registry().find(path);
  return it == registry().end() ? nullptr : &it->second;
}

void Resources::LogMissing(const std::string& path) { Log::warn("Resources.Load: none for {}", path); }

void Resources::ClearRegistered() { registry().clear(); }

}  // namespace vq
