/*
 * Gathers the renderers whose bounds meet the box, lets listeners trim that list, and clips what
 * remains into one mesh on this object's renderer. LateUpdate repeats this each frame while
 * unbaked, and when baked only until the first decal is laid.
 */
#include "platform/render/DecalProjector.h"

#include <glm/matrix.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/detail/RenderWorld.h"

namespace vq {

void DecalProjector::Awake() {
  if (!GetComponent<MeshRenderer>()) {
    auto* r = gameObject()->AddComponent<MeshRenderer>();
    // Applies just to a renderer made here; one already on the object keeps its own setting.
    r->castShadows = false;
  }
}

void DecalProjector::OnEnable() {
  if (MeshRenderer* r = decalRenderer()) r->setMaterial(material);
}

void DecalProjector::LateUpdate() {
  // The first decal is laid after the frame's updates, once the receivers built with it are drawn too.
  if (!baked_ || !laid_) Project();
}

void DecalProjector::SetBaked(bool baked) {
  // Asking for the state it already has lays nothing; call Project to refresh a baked decal.
  if (baked_ == baked) return;
  baked_ = baked;
  if (baked_ && isActiveAndEnabled()) Project();
}

MeshRenderer* DecalProjector::decalRenderer() const { return GetComponent<MeshRenderer>(); }

int DecalProjector::AddCandidatesListener(CandidatesListener f) {
  listeners_.emplace_back(nextListener_, std::move(f));
  // Ids are not reused, so removing an old one twice does no harm to later listeners.
  return nextListener_++;
}

void DecalProjector::RemoveCandidatesListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

std::vector<MeshRenderer*> DecalProjector::CollectCandidates() const {
  std::vector<MeshRenderer*> out;
  RenderWorld* world = RenderWorld::current();
  if (!world) return out;
  // The box's world extent, to skip meshes that cannot reach it.
  Bounds reach{};
  const Vector3 h = box.size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: i = 5 gives +x, -y, +z.
    const Vector3 p = transform()->TransformPoint({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    if (i == 0) reach = {p, {}};
    else reach.Encapsulate(p);
  }
  const Transform* root = receiverRoot.get();
  for (MeshRenderer* r : world->renderers) {
    // Skipping projectors keeps decals from being laid on other decals or on their own last
    // geometry.
    if (!r->mesh || r->gameObject() == gameObject() || r->GetComponent<DecalProjector>()) continue;
    if (root && !r->transform()->IsChildOf(root)) continue;
    if (r->bounds().Intersects(reach)) out.push_back(r);
  }
  return out;
}

void DecalProjector::Project() {
  MeshRenderer* target = decalRenderer();
  if (!target) return;
  std::vector<MeshRenderer*> candidates = CollectCandidates();
  // Loops over a copy, so a listener may add or remove listeners while it runs.
  for (auto listeners = listeners_; auto& [id, f] : listeners) f(candidates);
  MeshBuilder geometry;
  // Vertices go from mesh to world to decal space, which is also this object's local space, so the
  // result is drawn without converting back.
  const glm::mat4 worldToDecal = transform()->worldToLocalMatrix();
  for (MeshRenderer* r : candidates)
    if (r && r->mesh) ProjectDecal(*r->mesh, worldToDecal * r->transform()->localToWorldMatrix(), box, geometry);
  triangles_ = geometry.triangleCount();
  if (!target->mesh) target->mesh = std::make_shared<Mesh>(gameObject()->name() + "Decal");
  // A mesh already on the renderer is emptied and refilled, so it must not be shared with another
  // object.
  target->mesh->Clear();
  target->mesh->SetVertices(std::move(geometry.pos));
  target->mesh->SetNormals(std::move(geometry.nrm));
  target->mesh->SetColors(std::move(geometry.col));
  target->mesh->SetUVs(std::move(geometry.uvs));
  target->mesh->SetTriangles(std::move(geometry.tris));
  target->setMaterial(material);
  // Set even when no triangle was laid, so a baked projector does not try again every frame.
  laid_ = true;
}

}  // namespace vq
