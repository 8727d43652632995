/*
 * Keeps the current render world's light list in step with which lights are enabled; without a
 * current world nothing happens.
 */
#include "platform/render/Light.h"

#include "platform/render/detail/RenderWorld.h"

namespace vq {

void Light::OnEnable() {
  if (auto* w = RenderWorld::current()) RenderWorld::Add(w->lights, this);
}
void Light::OnDisable() {
  if (auto* w = RenderWorld::current()) RenderWorld::Remove(w->lights, this);
}

}  // namespace vq
