// Counts a number label up from 0 to the number it showed, 350 a second of real time.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class Text;

class CountAnimation : public Component {
 public:
  static constexpr float SPEED = 350.0f;
  float originalValue = 0;
  float targetValue = 0;
  bool actNow = false;
  bool endedAnimation = false;

  /// Reads the number the label shows and puts "0" in its place.
  void GetNumber();
  void Count();

  void Awake() override;
  void Update() override;

 private:
  Ref<Text> label_;
};

}  // namespace vq
