// What the home scene's screens ask of systems that live outside the scene: the player record, the
// sound and dialog hosts, the ad and analytics owners, the graphics quality owner, links and scene
// loading. The screens reach each through their scene's context (HomeContext), which the scene builder
// fills with the game's own (UseGameServices) and a test with fakes; an empty one is done without.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vq {

class HomeContext;
struct AsyncOperation;

/// The player record as the home screens read it.
class HomePlayer {
 public:
  virtual ~HomePlayer() = default;
  virtual int playerLevel() const = 0;
  /// The newest version the backend announced ("" until a login succeeded).
  virtual std::string lastestVersion() const = 0;
  virtual bool isForceUpdate() const = 0;
  /// The record is on the announced version (or none is known).
  virtual bool isLatestVersion() const = 0;
  /// The graphics test's result; -1 before it ran.
  virtual int qualityRecommend() const = 0;
  virtual void setQualityRecommend(int level) = 0;
};

/// Music, interface sounds and their volumes.
class HomeSounds {
 public:
  virtual ~HomeSounds() = default;
  virtual void playButton() = 0;
  virtual void PlayHomeBgMusic() = 0;
  virtual float soundVolume() const = 0;
  virtual float musicVolume() const = 0;
  /// Stores and applies a volume (0 to 1).
  virtual void setSoundVolume(float vol) = 0;
  virtual void setMusicVolume(float vol) = 0;
};

/// Message and confirmation dialogs.
class HomeDialogs {
 public:
  virtual ~HomeDialogs() = default;
  virtual void ShowMsgDialog(const std::string& msg, int countDown) = 0;
  /// A question with confirm and cancel; onConfirm runs when the player confirms.
  virtual void ShowConfirmDialog(const std::string& title, const std::string& msg, std::function<void()> onConfirm) = 0;
};

/// The banner of the ad controller.
class HomeAds {
 public:
  virtual ~HomeAds() = default;
  virtual void HideBanner() = 0;
};

/// The analytics events the home screens send.
class HomeAnalytics {
 public:
  virtual ~HomeAnalytics() = default;
  /// The update reminder: name "force", "show", "goto" or "close", and the announced version.
  virtual void updateRemind(const std::string& name, const std::string& version) = 0;
};

/// The graphics quality: the renderer's level in force and the owner's stored setting.
class HomeQuality {
 public:
  virtual ~HomeQuality() = default;
  /// The level in force (0..5).
  virtual int engineQualityLevel() const = 0;
  /// Sets the renderer's level directly (the graphics test), without storing it.
  virtual void SetEngineQualityLevel(int level) = 0;
  /// Stores and applies a level as the player's setting.
  virtual void StoreQualityLevel(int level) = 0;
  /// The owner applies its settings for the home scene (SceneType HOME).
  virtual void ApplySceneSettings() = 0;
};

/// Links out of the game, scene loading and quitting.
class HomePlatform {
 public:
  virtual ~HomePlatform() = default;
  virtual bool OpenURL(const std::string& url) = 0;
  virtual std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) = 0;
  virtual void LoadScene(const std::string& name) = 0;
  virtual void Quit() = 0;
};

/// Fills ctx with the game's own services: the player record, the sound controller, the dialog host,
/// the ad controller, the analytics reporter and the quality owner while they run, the platform, the
/// garage's stores and the offer panels' services.
void UseGameServices(HomeContext& ctx);

}  // namespace vq
