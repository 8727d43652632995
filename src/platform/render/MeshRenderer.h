// Draws a mesh with a material at its object's transform. The mesh goes to the GPU once and is drawn by
// matrix; copies of one mesh with one material are one instanced draw, and the parts of an object that
// keep still against it are merged per material, so scenes can use many small objects.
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
  void OnDestroy() override;

  /// The renderer's own bookkeeping for this component (engine-internal), -1 until first enabled.
  int renderSlot() const { return renderSlot_; }

 private:
  bool ownsMaterial_ = false;
  int renderSlot_ = -1;
};

/// Adds a MeshRenderer with mesh and material to go and returns it.
MeshRenderer* AddMeshRenderer(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

}  // namespace vq
