// The preference store: int, float and string values by key, kept in "prefs.json" in the data directory.
// Changes are written at the end of the frame (or on Save) through a temporary file and a rename, so a
// crash never leaves a half-written file. A file that is not valid JSON is set aside and the game starts on
// defaults; a file that cannot be read at all is left alone and this session saves nothing over it.
#pragma once
#include <string>

namespace vq {

class Prefs {
 public:
  /// Loads the store of a data directory (replacing any store open before).
  static void Open(const std::string& dataDir);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes pending changes now; false (and logged) if the file could not be written.
  static bool Save();
  static std::string filePath();
};

}  // namespace vq
