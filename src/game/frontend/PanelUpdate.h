// The update panel: says which version is available, opens this game's store page, and can be made
// impossible to dismiss when the backend demands the update.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class Text;
class HomeContext;

class PanelUpdate : public Component {
 public:
  // Set in the scene.
  Ref<Text> text;
  Ref<GameObject> buttonClose;

  /// Hides the close button, so the panel stays.
  void SetForced();
  /// Opens the store page of this game, then reports "goto".
  void GoToUpdate();
  /// Hides the panel, then reports "close".
  void Close();

  void Awake() override;

 private:
  Ref<HomeContext> ctx_;
};

}  // namespace vq
