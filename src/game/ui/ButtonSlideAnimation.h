// Slides a panel or button in from off screen when shown and out again when hidden, at 4000 canvas
// units per second of real time; can wait for another slide to end first and starts the count-up of
// a number under it on arrival.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace vq {

class AudioSource;
class RectTransform;

class ButtonSlideAnimation : public Component {
 public:
  enum class SlideFrom { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  static constexpr float SPEED = 4000.0f;

  // Set in the scene.
  SlideFrom slideFrom = SlideFrom::Left;
  bool actWhenEnabled = false;
  bool playSound = true;
  Ref<ButtonSlideAnimation> playWhenThisEnds;

  Vector2 originalPosition;
  Vector2 hidePosition;
  bool showing = false;
  bool actNow = false;
  bool endedAnimation = false;
  Ref<AudioSource> slidingAudioSource;

  void Show(bool show);
  void Hide();
  void Animate();
  void SetOffset();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  RectTransform* rect() const;
  void Arrived();
};

}  // namespace vq
