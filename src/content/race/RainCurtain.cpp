/*
 * Draws endless rain with two copies of one streak mesh stacked a curtain height apart and sliding
 * down together. Create builds the object and its copies; LateUpdate then moves the whole curtain
 * to the player and advances the fall. Both copies must use the same mesh, or the wrap would show.
 */
#include "content/race/RainCurtain.h"

#include <cmath>

#include "content/race/RaceLook.h"
#include "content/race/SegmentParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"

namespace vq::content {
namespace {

std::shared_ptr<Mesh> StreakMesh() {
  static std::shared_ptr<Mesh> m;
  if (!m) {
    MeshBuilder b;
    PropRng r(5);
    for (int i = 0; i < 650; ++i) {
      // Facing the chase camera (which looks along +z), densest just ahead of the rider.
      const float z = -6 + 52 * r.next() * r.next();
      // The curtain widens with distance: 5.6 to each side at z = -6 and about 17.7 at z = 46.
      const float x = r.range(-14, 14) * (0.5f + z / 60);
      const float y = r.range(-1, RainCurtain::kHeight - 1);
      const float len = r.range(0.7f, 1.2f), w = 0.03f, slant = 0.12f;
      b.AddQuad({x - w, y + len, z}, {x + w, y + len, z}, {x + w + slant, y, z}, {x - w + slant, y, z},
                Color(0.82f, 0.86f, 0.95f, r.range(0.35f, 0.6f)));
    }
    m = b.Build("RainStreaks");
  }
  return m;
}

}  // namespace

GameObject* RainCurtain::Create() {
  GameObject* go = GameObject::Create("RainCurtain");
  auto* curtain = go->AddComponent<RainCurtain>();
  for (int i = 0; i < 2; ++i) {
    GameObject* copy = Child(*go, "Streaks");
    AttachMesh(copy, StreakMesh(), RaceMat::Rain, false);
    curtain->copies_[i] = copy;
  }
  return go;
}

void RainCurtain::LateUpdate() {
  // Retried each frame until a player is found; meanwhile the rain falls where it is.
  if (!player_) player_ = GameObject::FindWithTag("Player");
  if (GameObject* p = player_.get()) transform()->setPosition(p->transform()->position());
  // On wrapping, the lower copy takes the place the upper one had reached, so no jump is seen.
  fallen_ = std::fmod(fallen_ + fallSpeed * Time::deltaTime(), kHeight);
  for (int i = 0; i < 2; ++i)
    if (GameObject* c = copies_[i].get()) c->transform()->setLocalPosition({0, static_cast<float>(i) * kHeight - fallen_, 0});
}

}  // namespace vq::content
