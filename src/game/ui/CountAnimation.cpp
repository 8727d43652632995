/*
 * Takes the number out of a label, then counts the label back up to it from Update. GetNumber has
 * to run before Count: until it does both values are 0, and the first counting Update would end at
 * once and write 0 over the label.
 */
#include "game/ui/CountAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Text.h"

namespace vq {

void CountAnimation::Awake() { label_ = GetComponent<Text>(); }

void CountAnimation::GetNumber() {
  Text* t = label_.get();
  if (!t) return;
  double v = 0;
  // A label that holds no number (a dash for no score) keeps what it says.
  if (!NumberFormat::TryParse(t->text(), v)) {
    originalValue = targetValue = 0;
    endedAnimation = true;
    return;
  }
  originalValue = static_cast<float>(v);
  targetValue = 0;
  endedAnimation = false;
  t->setText("0");
}

void CountAnimation::Count() { actNow = true; }

void CountAnimation::Update() {
  if (!actNow || endedAnimation) return;
  Text* t = label_.get();
  targetValue = Mathf::MoveTowards(targetValue, originalValue, SPEED * Time::unscaledDeltaTime());
  if (t) t->setText(NumberFormat::ToString(targetValue, "F0"));
  // A negative number passes this test on the first counting frame and appears at once.
  if (originalValue - targetValue <= 0.05f) {
    if (t) t->setText(NumberFormat::ToString(originalValue, "F0"));
    endedAnimation = true;
  }
}

}  // namespace vq
