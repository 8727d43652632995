// A decal projector: a box in front of its object (the object's +z is the way it projects, the box is
// centred on the object) whose material is laid onto the surfaces of the meshes inside the box. The
// decal's geometry is made of those meshes' own triangles, clipped to the box, and is drawn by the
// MeshRenderer on the projector's object, so it moves with whatever the projector is attached to.
// Unbaked, the projector lays its decal again every frame (it follows changes of its receivers); baked,
// it keeps the geometry it laid last. Switching baking back on lays it once more.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/DecalMesh.h"
#include "platform/render/Material.h"

namespace vq {

class MeshRenderer;

class DecalProjector : public Component {
 public:
  enum class Projection { Box };
  using CandidatesListener = std::function<void(std::vector<MeshRenderer*>&)>;

  Projection projection = Projection::Box;
  /// The box, in the projector object's local units, and how steep a surface still takes paint.
  DecalBox box;
  /// What the decal looks like (usually transparent, with the decal picture as its texture).
  std::shared_ptr<Material> material;
  /// Receivers are looked for under this transform only (the bike); empty: anywhere in the scene.
  Ref<Transform> receiverRoot;

  bool baked() const { return baked_; }
  void SetBaked(bool baked);
  /// Lays the decal now onto the candidates inside the box.
  void Project();
  /// Called with the candidate receivers each time they are collected, before the decal is laid; a
  /// listener may remove candidates from the list. Returns an id for RemoveCandidatesListener.
  int AddCandidatesListener(CandidatesListener f);
  void RemoveCandidatesListener(int id);
  /// The renderer that draws the decal (on this object).
  MeshRenderer* decalRenderer() const;
  /// Triangles laid by the last projection.
  int triangleCount() const { return triangles_; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::vector<MeshRenderer*> CollectCandidates() const;

  bool baked_ = true;
  bool laid_ = false;
  int triangles_ = 0;
  int nextListener_ = 1;
  std::vector<std::pair<int, CandidatesListener>> listeners_;
};

}  // namespace vq
