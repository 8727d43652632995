// Draws a mesh with a material at its object's transform. Renderers that share a material (and layer
// and shadow flags) are merged into one draw call per frame, so scenes can use many small objects.
#pragma once
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace vq {

class MeshRenderer : public Renderer {
 public:
  /// The geometry (what other engines keep in a separate mesh filter).
  std::shared_ptr<Mesh> mesh;
  /// The material shared with other renderers; changing it changes all of them.
  std::shared_ptr<Material> sharedMaterial;

  /// This renderer's own material: copied from sharedMaterial on first use, so edits touch only it.
  Material* material();
  void setMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); ownsMaterial_ = false; }

  /// World-space bounds of the mesh at the current transform.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool ownsMaterial_ = false;
};

/// Adds a MeshRenderer with mesh and material to go and returns it.
MeshRenderer* AddMeshRenderer(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

}  // namespace vq
