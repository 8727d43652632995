// Keeps a decal projector's paint on one object: each time the projector has collected the meshes it
// may paint, every one that is not on the exclusive receiver is taken off the list (the body, not the
// rider or the wheels).
#pragma once
#include "platform/core/Component.h"

namespace vq {

class DecalProjector;

class CandidateFilter : public Component {
 public:
  Ref<GameObject> ExclusiveReceiver;
  /// The projector on this object, found when the filter starts.
  Ref<DecalProjector> decal;

  void Start() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

}  // namespace vq
