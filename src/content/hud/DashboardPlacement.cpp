/*
 * Each late update derives one height from the camera's state and gives it to both dashboard
 * halves, writing only when it differs.
 */
#include "content/hud/DashboardPlacement.h"

#include "game/race/bike/BikeCamera.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace vq::content {

void DashboardPlacement::LateUpdate() {
  if (!camera_) camera_ = FindObjectOfType<BikeCamera>();
  const BikeCamera* cam = camera_.get();
  // Until a camera with a target exists, the halves stay low.
  const float y = cam && cam->target && cam->Switch == 2 ? lifted : low;
  for (const auto& ref : {left, right})
    if (RectTransform* r = ref.get(); r && r->anchoredPosition().y != y) r->setAnchoredPosition({r->anchoredPosition().x, y});
}

}  // namespace vq::content
