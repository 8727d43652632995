// Dark tyre marks laid on the road behind a wheel while it slides: a ring of short quads between
// successive contact points, drawn as one mesh in the world that fades from the oldest.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

namespace vq {

class WheelCollider;
class MeshRenderer;
class GameObject;
class BikeControl;

class SkidMarks : public Component {
 public:
  float width = 0.3f;
  float minSpacing = 0.4f;  // units between contact points
  int maxMarks = 96;        // quads kept
  float minSlip = 0.05f;    // forward slip of a braking wheel that leaves a mark (hard braking gives 0.1)

  struct Mark {
    Vector3 a0, a1, b0, b1;  // left and right edge at the start and the end of the quad
    float intensity = 0;
  };
  const std::vector<Mark>& marks() const { return marks_; }

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Rebuild();
  void MakeLayer();
  Ref<WheelCollider> wheel_;
  Ref<BikeControl> bike_;
  std::vector<Mark> marks_;
  size_t next_ = 0;
  Vector3 lastL_, lastR_, lastPoint_;
  bool hasLast_ = false;
  bool dirty_ = false;
  Ref<GameObject> layer_;
  Ref<MeshRenderer> renderer_;
  std::shared_ptr<Mesh> mesh_;
  MeshBuilder builder_;
};

}  // namespace vq
