// Keeps the race screen's dashboard off the bike whatever the camera shows: low at the bottom of the
// screen in the chase views, where the bike rides in the middle between its two halves, and lifted
// clear of the cockpit in the rider's-eye view, whose tank and bars fill the bottom edge.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {
class BikeCamera;
class RectTransform;
}  // namespace vq

namespace vq::content {

class DashboardPlacement : public Component {
 public:
  Ref<RectTransform> left, right;
  /// Height of the halves' bottom edge above the screen's, canvas units.
  float low = 14, lifted = 200;

  void LateUpdate() override;

 private:
  Ref<BikeCamera> camera_;
};

}  // namespace vq::content
