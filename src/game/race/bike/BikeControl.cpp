#include "game/race/bike/BikeControl.h"

#include "platform/core/GameObject.h"

namespace vq {

void BikeControl::InitBikeId(int cfgId) { cfgId_ = cfgId; }

void BikeControl::InitSpeed() {}

void BikeControl::Revive() {
  Vector3 p = transform()->position();
  transform()->setPosition({0, p.y, p.z + 10});
  setEnabled(true);
  immuneCd = 5;
}

}  // namespace vq
