#include "game/frontend/HomeContext.h"

#include "platform/core/Engine.h"

namespace vq {

HomeContext* HomeContext::Of(const GameObject* go) {
  if (!go) return nullptr;
  if (auto* here = go->GetComponentInParent<HomeContext>()) return here;
  for (HomeContext* c : FindObjectsOfType<HomeContext>(true))
    if (c->gameObject()->scene() == go->scene()) return c;
  return nullptr;
}

HomeServices& HomeContext::services() {
  if (!services_) services_ = std::make_unique<LiveHomeServices>();
  return *services_;
}

HomeServices& ServicesOf(const Ref<HomeContext>& ctx) {
  static HomeServices none;
  HomeContext* c = ctx.get();
  return c ? c->services() : none;
}

}  // namespace vq
