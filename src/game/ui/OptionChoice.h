// A choice of one option out of a few, shown as a row of toggles of which exactly one is on; stands in
// for a drop-down list on a phone screen.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UIEvent.h"

namespace vq {

class Toggle;

class OptionChoice : public Component {
 public:
  /// Set in the scene, in option order.
  std::vector<Ref<Toggle>> options;
  /// Raised with the new index when the player picks an option.
  UIEvent<int> onValueChanged;

  int value() const { return value_; }
  void setValue(int index) { Set(index, true); }
  void SetValueWithoutNotify(int index) { Set(index, false); }

  void Awake() override;

 private:
  void Set(int index, bool notify);
  int value_ = 0;
};

}  // namespace vq
