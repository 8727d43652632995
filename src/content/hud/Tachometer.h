// The race screen's tachometer: a round dial with a scale from 0 to 5,000 rpm, a red zone at the top
// of the range and a needle that sweeps over it, turned by the race screen as the engine speeds up.
#pragma once

namespace vq {
class GameObject;
class RectTransform;
class Transform;
}  // namespace vq

namespace vq::content {

struct Tachometer {
  GameObject* root = nullptr;
  /// Pivoted at its foot in the dial's centre; the race screen turns it (0 rpm points straight down).
  RectTransform* needle = nullptr;
};

/// Where the race screen's needle points at rpm: degrees from up, anticlockwise positive, as it turns
/// the needle (175 − rpm / 20, held between −90 and 180).
float TachometerNeedleAngle(float rpm);

/// A dial of size × size canvas units centred on its parent's point pos.
Tachometer BuildTachometer(Transform* parent, float size, float redFromRpm = 4500);

}  // namespace vq::content
