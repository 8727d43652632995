// A question with confirm and cancel buttons; confirming raises OnConfirmAction.
#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/UIEvent.h"

namespace vq {

class Text;

class ConfirmPanel : public Component {
 public:
  using ConfirmAction = UIEvent<>;
  Ref<Text> title;
  Ref<Text> content;
  ConfirmAction OnConfirmAction;

  /// The confirm button: click sound, then OnConfirmAction, then the dialog goes.
  void OnConfirm();
  /// The cancel button: click sound, and the dialog goes.
  void Close();
  bool closed() const { return closed_; }

 private:
  bool closed_ = false;  // a second press in the same frame must not confirm twice
};

}  // namespace vq
