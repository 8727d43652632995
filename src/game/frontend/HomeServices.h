// What the home scene's screens ask of systems outside the scene: the player record, the sound and
// dialog hosts, the ad and analytics owners, the renderer's quality level, links and scene
// loading. The base answers as if none of them ran (level 1, nothing stored, calls ignored), so a test
// overrides only what it watches; LiveHomeServices reaches the game's long-lived controllers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace vq {

struct AsyncOperation;

class HomeServices {
 public:
  virtual ~HomeServices() = default;

  // Player record.
  virtual int playerLevel() const { return 1; }
  virtual int64_t coins() const { return 0; }
  virtual int64_t gems() const { return 0; }
  /// The newest version the backend announced ("" until a login succeeded).
  virtual std::string lastestVersion() const { return ""; }
  virtual bool isForceUpdate() const { return false; }
  /// The record is on the announced version (or none is known).
  virtual bool isLatestVersion() const { return true; }
  /// The graphics test's result; -1 before it ran.
  virtual int qualityRecommend() const { return -1; }
  virtual void setQualityRecommend(int) {}

  // Sound and dialogs.
  virtual void playButton() {}
  virtual void PlayHomeBgMusic() {}
  virtual void ShowMsgDialog(const std::string&, int) {}
  virtual float soundVolume() const { return 1.0f; }
  virtual float musicVolume() const { return 1.0f; }
  /// Stores and applies a volume (0 to 1).
  virtual void setSoundVolume(float) {}
  virtual void setMusicVolume(float) {}

  // Ads and analytics.
  virtual void HideBanner() {}
  /// The update reminder: name "force", "show", "goto" or "close", and the announced version.
  virtual void updateRemind(const std::string&, const std::string&) {}

  // Engine and platform.
  /// Sets the renderer's quality level directly (the graphics test), without storing it.
  virtual void SetEngineQualityLevel(int) {}
  virtual int engineQualityLevel() const { return 3; }
  /// Stores and applies a quality level as the player's setting (the graphics quality owner).
  virtual void StoreQualityLevel(int) {}
  virtual bool OpenURL(const std::string&) { return false; }
  virtual std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string&);
  virtual void LoadScene(const std::string&) {}
  virtual void Quit() {}
};

/// The home scene's services as the running game provides them.
class LiveHomeServices : public HomeServices {
 public:
  int playerLevel() const override;
  int64_t coins() const override;
  int64_t gems() const override;
  std::string lastestVersion() const override;
  bool isForceUpdate() const override;
  bool isLatestVersion() const override;
  int qualityRecommend() const override;
  void setQualityRecommend(int level) override;
  void playButton() override;
  void PlayHomeBgMusic() override;
  void ShowMsgDialog(const std::string& msg, int countDown) override;
  float soundVolume() const override;
  float musicVolume() const override;
  void setSoundVolume(float vol) override;
  void setMusicVolume(float vol) override;
  void HideBanner() override;
  void updateRemind(const std::string& name, const std::string& version) override;
  void SetEngineQualityLevel(int level) override;
  int engineQualityLevel() const override;
  void StoreQualityLevel(int level) override;
  bool OpenURL(const std::string& url) override;
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) override;
  void LoadScene(const std::string& name) override;
  void Quit() override;
};

}  // namespace vq
