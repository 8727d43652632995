#include "game/race/bike/SkidMarks.h"

#include <algorithm>
#include <cmath>

#include "game/race/bike/BikeControl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"

namespace vq {

void SkidMarks::OnEnable() {
  wheel_ = GetComponent<WheelCollider>();
  bike_ = GetComponentInParent<BikeControl>();
  hasLast_ = false;
  // The whole ring's room up front: the first slide of a race allocates nothing either.
  const auto quads = static_cast<size_t>(std::max(0, maxMarks));
  marks_.reserve(quads);
  builder_.Reserve(quads * 4, quads * 6);
}

void SkidMarks::FixedUpdate() {
  if (!wheel_) return;
  WheelHit hit;
  if (!wheel_->GetGroundHit(hit)) {
    hasLast_ = false;
    return;
  }
  // Marks come from braking hard or sliding sideways, as the wheel dust does; a rolling or driven
  // tyre leaves none.
  const BikeControl* bike = bike_.get();
  const bool braking = bike && bike->isBrake && bike->speed > 20 && std::fabs(hit.forwardSlip) >= minSlip;
  const float slip = Mathf::Max(std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip));
  if (!braking && std::fabs(hit.sidewaysSlip) <= 0.5f) {
    hasLast_ = false;
    return;
  }
  if (hasLast_ && (hit.point - lastPoint_).magnitude() < minSpacing) return;
  const Vector3 side = hit.sidewaysDir * (width * 0.5f);
  const Vector3 p = hit.point + hit.normal * 0.03f;
  const Vector3 l = p - side, r = p + side;
  if (hasLast_) {
    Mark m{lastL_, lastR_, l, r, Mathf::Clamp01(slip)};
    if (static_cast<int>(marks_.size()) < maxMarks) {
      marks_.push_back(m);
    } else {
      marks_[next_] = m;
      next_ = (next_ + 1) % marks_.size();
    }
    dirty_ = true;
  }
  lastL_ = l;
  lastR_ = r;
  lastPoint_ = hit.point;
  hasLast_ = true;
}

void SkidMarks::Start() { MakeLayer(); }

void SkidMarks::MakeLayer() {
  if (layer_) return;
  // In the world, not under the bike: the marks stay where they were laid. Made before the race, so
  // the first slide builds nothing.
  GameObject* go = GameObject::Create("SkidMarks");
  auto mat = std::make_shared<Material>("SkidMarks", Color(0.05f, 0.05f, 0.05f, 0.7f));
  mat->transparent = true;
  mesh_ = std::make_shared<Mesh>("SkidMarks");
  const auto quads = static_cast<size_t>(std::max(0, maxMarks));
  mesh_->Reserve(quads * 4, quads * 6);
  renderer_ = AddMeshRenderer(go, mesh_, mat);
  renderer_->castShadows = false;
  layer_ = go;
}

void SkidMarks::LateUpdate() {
  if (dirty_) Rebuild();
}

void SkidMarks::Rebuild() {
  dirty_ = false;
  MakeLayer();
  // One mesh, refilled: a new one each time would allocate, and go to the GPU as a new geometry.
  MeshBuilder& mb = builder_;
  mb.Clear();
  const size_t n = marks_.size();
  for (size_t i = 0; i < n; ++i) {
    // Oldest first: the ring's next slot holds the oldest mark once it is full.
    const Mark& m = marks_[(next_ + i) % n];
    const float age = static_cast<float>(i + 1) / static_cast<float>(n);
    const Color c(1, 1, 1, Mathf::Clamp01(m.intensity * (0.35f + 0.65f * age)));
    mb.AddQuad(m.a0, m.b0, m.b1, m.a1, c);
  }
  mesh_->Assign(mb);
  if (MeshRenderer* r = renderer_.get()) r->mesh = mesh_;
}

void SkidMarks::OnDestroy() {
  if (GameObject* go = layer_.get()) Destroy(go);
}

}  // namespace vq
