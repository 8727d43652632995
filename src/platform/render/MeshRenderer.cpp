#include "platform/render/MeshRenderer.h"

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
  Bounds out{};
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    Vector3 c{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y, i & 4 ? b.max().z : b.min().z};
    glm::vec4 w = m * glm::vec4(c.x, c.y, c.z, 1.0f);
    Vector3 p{w.x, w.y, w.z};
    if (first) out = {p, {}};
    else out.Encapsulate(p);
    first = false;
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
