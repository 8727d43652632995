/*
 * Stores the scene type, then passes it to the optional hook.
 */
#include "game/common/Global.h"

namespace vq {

void Global::SetSceneType(SceneType type) {
  sceneType_ = type;
  if (qualityHook_) qualityHook_(type);
}

}  // namespace vq
