// Facts about the running application and the device, and the few things it can ask of the OS.
#pragma once
#include <string>

namespace vq {

class Application {
 public:
  /// The persistent data directory: --data-dir, else $XDG_DATA_HOME/velquora, else ~/.local/share/velquora.
  static void SetPersistentDataPath(const std::string& dir);
  static std::string persistentDataPath();
  static std::string DefaultDataPath();
  static std::string version();     // "1.0.0"
  static std::string identifier();  // the package id
  /// Generated once on first start and kept in the data directory.
  static std::string deviceUniqueIdentifier();
  static std::string deviceModel();
  static int screenWidth();
  static int screenHeight();
  static void SetScreenSize(int width, int height);
  /// Opens an http(s) link in the desktop's browser, without a shell (on the phone also the store's own
  /// "market://" links); false for anything else.
  static bool OpenURL(const std::string& url);
  /// True in the phone build.
  static bool isAndroid();
  /// Keeps the display from dimming or locking while the game runs (the window holds it so).
  static void SetSleepTimeoutNever();
  static bool sleepTimeoutNever();
  /// Asks the frame loop to end after this frame.
  static void Quit();
  static bool isHeadless();
  static void SetHeadless(bool headless);
};

}  // namespace vq
