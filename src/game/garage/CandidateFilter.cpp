/*
 * Hooks a listener into the box projector on the same object at start and takes it off at
 * destruction by the id kept in between.
 */
#include "game/garage/CandidateFilter.h"

#include "platform/core/GameObject.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/MeshRenderer.h"

namespace vq {

void CandidateFilter::Start() {
  decal = GetComponent<DecalProjector>();
  DecalProjector* p = decal.get();
  if (!p || p->projection != DecalProjector::Projection::Box) return;
  listener_ = p->AddCandidatesListener([self = Ref<CandidateFilter>(this)](std::vector<MeshRenderer*>& candidates) {
    CandidateFilter* f = self.get();
    if (!f) return;
    const GameObject* keep = f->ExclusiveReceiver.get();
    // With no receiver set, keep is null, so each renderer that belongs to an object is dropped.
    std::erase_if(candidates, [keep](MeshRenderer* r) { return !r || r->gameObject() != keep; });
  });
}

void CandidateFilter::OnDestroy() {
  if (DecalProjector* p = decal.get(); p && listener_) p->RemoveCandidatesListener(listener_);
}

}  // namespace vq
