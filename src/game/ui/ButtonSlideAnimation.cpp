/*
 * Moves a UI element between its resting place and a hidden place off to one side. Showing goes
 * through activation: Show activates the object, and OnEnable resets it to the hidden place and
 * starts the slide. Hiding works the other way round, since Update must still run to slide it out
 * and deactivates the object at the end. The flags showing, actNow and endedAnimation tell Update
 * which way to go and whether to move at all.
 */
#include "game/ui/ButtonSlideAnimation.h"

#include "game/ui/CountAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace vq {

RectTransform* ButtonSlideAnimation::rect() const { return dynamic_cast<RectTransform*>(transform()); }

void ButtonSlideAnimation::Awake() {
  // The resting place must be read before SetOffset moves the element away from it.
  if (RectTransform* rt = rect()) originalPosition = rt->anchoredPosition();
  SetOffset();
}

// Just one axis changes. From Left with a resting place of (120, 40), the hidden place is (-1000,
// 40), and the 1120 units take 0.28 seconds.
void ButtonSlideAnimation::SetOffset() {
  const float x = originalPosition.x, y = originalPosition.y;
  switch (slideFrom) {
    case SlideFrom::Left: hidePosition = {-1000, y}; break;
    case SlideFrom::Right: hidePosition = {1000, y}; break;
    case SlideFrom::Top: hidePosition = {x, 500}; break;
    case SlideFrom::Bottom: hidePosition = {x, -500}; break;
  }
  if (RectTransform* rt = rect()) rt->setAnchoredPosition(hidePosition);
}

void ButtonSlideAnimation::OnEnable() {
  if (actWhenEnabled) {
    SetOffset();
    endedAnimation = false;
    Animate();
  }
  showing = true;
}

void ButtonSlideAnimation::Animate() {
  if (GameObject* go = GameObject::Find("CountingAudio")) slidingAudioSource = go->GetComponent<AudioSource>();
  actNow = true;
}

void ButtonSlideAnimation::Show(bool show) {
  if (show == showing) return;
  if (show) gameObject()->SetActive(true);
  else Hide();
}

void ButtonSlideAnimation::Hide() {
  if (actWhenEnabled) {
    endedAnimation = false;
    Animate();
  }
  showing = false;
  // An inactive object gets no Update to slide it, so it jumps to the hidden place and counts as
  // ended at once.
  if (!gameObject()->activeInHierarchy()) {
    if (RectTransform* rt = rect()) rt->setAnchoredPosition(hidePosition);
    endedAnimation = true;
  }
}

void ButtonSlideAnimation::Update() {
  if (!actNow || endedAnimation) return;
  RectTransform* rt = rect();
  if (!rt) return;
  // Unscaled time keeps the slide going while the game's time is stopped.
  const float step = SPEED * Time::unscaledDeltaTime();
  if (!showing) {
    Vector2 p = Vector2::MoveTowards(rt->anchoredPosition(), hidePosition, step);
    rt->setAnchoredPosition(p);
    if (Vector2::Distance(p, hidePosition) < 0.05f) {
      rt->setAnchoredPosition(hidePosition);
      endedAnimation = true;
      gameObject()->SetActive(false);
    }
    return;
  }
  // The wait holds back the slide in; the slide out above has already returned.
  if (playWhenThisEnds && !playWhenThisEnds->endedAnimation) return;
  AudioSource* sound = slidingAudioSource.get();
  if (sound && !sound->isPlaying() && playSound) sound->Play();
  Vector2 p = Vector2::MoveTowards(rt->anchoredPosition(), originalPosition, step);
  rt->setAnchoredPosition(p);
  if (Vector2::Distance(p, originalPosition) < 0.05f) {
    if (sound && sound->isPlaying() && playSound) sound->Stop();
    rt->setAnchoredPosition(originalPosition);
    Arrived();
  }
}

// Runs again on later frames while a count under the panel is going, because endedAnimation stays
// false and Update keeps finding the panel at its resting place.
void ButtonSlideAnimation::Arrived() {
  CountAnimation* count = GetComponentInChildren<CountAnimation>();
  if (!count) {
    endedAnimation = true;
    return;
  }
  if (!count->actNow) count->Count();
  // A panel counts as ended once its number has finished counting, so a slide waiting on it goes on.
  if (count->endedAnimation) endedAnimation = true;
}

}  // namespace vq
