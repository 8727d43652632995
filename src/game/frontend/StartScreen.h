// The boot scene's controller: keeps the display awake, waits for the configuration catalogue, checking
// every half second, then loads the home scene in the background. While the catalogue has failed to
// load it keeps waiting and says so, on screen and once in the log.
#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace vq {

class Text;
struct AsyncOperation;

class StartScreen : public Component {
 public:
  static constexpr float POLL_SECONDS = 0.5f;
  static constexpr const char* LOADING_TEXT = "Loading...";
  static constexpr const char* FAILED_TEXT = "The game data could not be loaded. Please reinstall the game.";

  std::string levelName = "Garage";
  /// The status line on the boot screen (optional).
  Ref<Text> statusText;

  /// The background load once started (null before).
  const std::shared_ptr<AsyncOperation>& loading() const { return loading_; }
  int polls() const { return polls_; }

  void Start() override;

 private:
  Routine WaitForCatalogue();
  void SayCatalogueFailed();
  std::shared_ptr<AsyncOperation> loading_;
  int polls_ = 0;
  bool toldFailure_ = false;
};

}  // namespace vq
