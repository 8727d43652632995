// Hands a traffic car back to the spawner once the bike has left it behind (checked twice a second).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class RaceContext;

class DestroyByDistance : public Component {
 public:
  float updateInterval = 0.5f;
  float distanceToDestroy = 1000;
  Ref<GameObject> target;
  float lastCheckTime = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void destroyObj();
  Ref<RaceContext> race_;
};

}  // namespace vq
