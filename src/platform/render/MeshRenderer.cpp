#include "platform/render/MeshRenderer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/detail/RenderWorld.h"

namespace vq {

Material* MeshRenderer::material() {
  if (!ownsMaterial_) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>("Default");
    ownsMaterial_ = true;
  }
  return sharedMaterial.get();
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return {transform()->position(), {}};
  const Bounds b = mesh->bounds();
  const glm::mat4& m = transform()->localToWorldMatrix();
  // The box around the moved box, from its centre and the absolute matrix times its half size (the
  // same as moving the eight corners, at a fraction of the work).
  Bounds out;
  for (int r = 0; r < 3; ++r) {
    out.center[r] = m[0][r] * b.center.x + m[1][r] * b.center.y + m[2][r] * b.center.z + m[3][r];
    out.extents[r] = std::abs(m[0][r]) * b.extents.x + std::abs(m[1][r]) * b.extents.y + std::abs(m[2][r]) * b.extents.z;
  }
  return out;
}

void MeshRenderer::OnEnable() {
  if (auto* w = RenderWorld::current()) {
    if (renderSlot_ < 0) renderSlot_ = w->AcquireSlot();
    RenderWorld::Add(w->renderers, this);
  }
}
void MeshRenderer::OnDisable() {
  if (auto* w = RenderWorld::current()) RenderWorld::Remove(w->renderers, this);
}
void MeshRenderer::OnDestroy() {
  if (auto* w = RenderWorld::current()) w->ReleaseSlot(renderSlot_);
  renderSlot_ = -1;
}

MeshRenderer* AddMeshRenderer(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->setMaterial(std::move(material));
  return r;
}

}  // namespace vq
