// A message with an optional self-closing timer; the close button destroys it.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class Text;

class MessageDialog : public Component {
 public:
  Ref<Text> title;
  Ref<Text> message;
  /// Seconds until the dialog closes by itself; 0 keeps it until closed.
  int closeCountdown = 0;

  void Start() override;
  void Close();

 private:
  Routine CloseLater(float seconds);
};

}  // namespace vq
