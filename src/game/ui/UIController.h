// The dialog host: makes message and confirmation dialogs from their templates on demand.
#pragma once
#include <functional>
#include <string>

#include "platform/core/Prefab.h"

namespace vq {

class MessageDialog;
class ConfirmPanel;
class Canvas;

class UIController : public Component {
 public:
  static UIController* instance;

  // Set in the scene.
  Prefab messageDialogTemplate;
  Prefab confirmDialogTemplate;
  /// Where dialogs without a parent go: a canvas above every other (the host's own when not set).
  Ref<Canvas> dialogCanvas;

  MessageDialog* ShowMsgDialog(const std::string& msg, int countDown, const std::string& title = "");
  MessageDialog* ShowMsgDialog(Transform* parent, const std::string& msg, int countDown, const std::string& title = "");
  ConfirmPanel* ShowConfirmDialog(Transform* parent, const std::string& title, const std::string& msg,
                                  std::function<void()> onConfirm);

  void Awake() override;
  void OnDestroy() override;

 private:
  Transform* DialogParent(Transform* parent);
};

}  // namespace vq
