// A pressable button: press and release as the pointer goes down and up, click when released over it.
#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace vq {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  UIEvent<> onPress;
  UIEvent<> onRelease;

  /// Clicks as the player would (nothing when not interactable).
  void Click();
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace vq
