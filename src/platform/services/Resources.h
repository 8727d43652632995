// Game data by resource path ("Config/BikesData"): text files under the assets directory, and objects
// that content code generates at start-up (sprites, clips, materials) registered under a path.
#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>

namespace vq {

class Resources {
 public:
  /// Where the text resources live; by default $VELQUORA_ASSETS or the source tree's assets folder.
  static void SetRoot(const std::string& dir);
  static std::string root();
  /// Text of "<root>/<path>.json" (or .txt, or the bare path); none, and a log line, when missing.
  static std::optional<std::string> LoadText(const std::string& path);

  template <class T>
  static void Register(const std::string& path, std::shared_ptr<T> object) {
    RegisterAny(path, std::any(std::move(object)));
  }
  /// A registered object of that type, or null (logged) when none.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    const std::any* a = FindAny(path);
    if (a)
      if (auto* p = std::any_cast<std::shared_ptr<T>>(a)) return *p;
    LogMissing(path);
    return nullptr;
  }
  template <class T>
  static bool Has(const std::string& path) {
    const std::any* a = FindAny(path);
    return a && std::any_cast<std::shared_ptr<T>>(a) != nullptr;
  }
  static void ClearRegistered();

 private:
  static void RegisterAny(const std::string& path, std::any object);
  static const std::any* FindAny(const std::string& path);
  static void LogMissing(const std::string& path);
};

}  // namespace vq
