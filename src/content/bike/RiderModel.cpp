// The rider: a low-poly figure in leathers and a helmet, jointed at hips, spine, neck, shoulders,
// elbows, wrists, knees and ankles, posed by the rider animation and reaching the bike's grips and pegs.
#include "content/bike/BikeTemplates.h"
#include "game/race/bike/BikeAnimation.h"
#include "game/race/bike/HandsAnimation.h"
#include "game/race/bike/RiderAnimator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace vq::content {
namespace {

const Color kSuit = Color::Hex(0x1d2230);
const Color kSuitTrim = Color::Hex(0xd8d8d8);
const Color kGlove = Color::Hex(0x151515);
const Color kBoot = Color::Hex(0x101010);
const Color kVisor = Color::Hex(0x10161e);

std::shared_ptr<Material> RiderMaterial() {
  static auto m = std::make_shared<Material>("RiderSuit", Color::white());
  return m;
}
std::shared_ptr<Material> HelmetMaterial() {
  static auto m = std::make_shared<Material>("Helmet", Color::Hex(0xf2f2f2));
  return m;
}

Transform* Joint(const char* name, Transform* parent, Vector3 local) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->setLocalPosition(local);
  return go->transform();
}

/// A limb segment from the joint to `to` (the child joint's local position), as a tapered box.
void Segment(Transform* joint, Vector3 to, float w0, float w1, Color c) {
  MeshBuilder mb;
  const float len = to.magnitude();
  if (len < 1e-4f) return;
  MeshBuilder part;
  part.AddFrustum(Vector3::zero(), w0, w1, len, 6, c);
  mb.AddBuilder(part, MeshBuilder::TRS(Vector3::zero(), Quaternion::FromToRotation(Vector3::up(), to / len)));
  GameObject* go = GameObject::Create("Mesh", joint);
  AddMeshRenderer(go, mb.Build(joint->gameObject()->name()), RiderMaterial());
}

}  // namespace

void DefineRiderLayer() { LayerMask::Define(LAYER_RIDER, "Rider"); }

void OnRiderLayer(GameObject& go) {
  DefineRiderLayer();
  go.setLayer(LAYER_RIDER);
  for (Transform* child : go.transform()->children()) OnRiderLayer(*child->gameObject());
}

void BuildRacer(GameObject& root) {
  auto* animator = root.AddComponent<RiderAnimator>();
  Transform* hips = Joint("Hips", root.transform(), {0, 0.12f, 0});
  Transform* spine = Joint("Spine", hips, {0, 0.1f, 0});
  Transform* neck = Joint("Neck", spine, {0, 1.3f, 0});
  Transform* head = Joint("Head", neck, {0, 0.15f, 0.05f});
  animator->hips = hips;
  animator->spine = spine;
  animator->head = head;

  MeshBuilder torso;
  torso.AddFrustum({0, 0, 0}, 0.36f, 0.44f, 1.3f, 6, kSuit);
  torso.AddBoxCentered({0, 0.75f, 0.02f}, {0.9f, 0.12f, 0.5f}, kSuitTrim);
  torso.AddBoxCentered({0, 1.05f, -0.28f}, {0.5f, 0.4f, 0.12f}, kSuitTrim);  // back protector hump
  AddMeshRenderer(GameObject::Create("Torso", spine), torso.Build("Torso"), RiderMaterial());
  MeshBuilder pelvis;
  pelvis.AddBoxCentered({0, 0, 0}, {0.8f, 0.35f, 0.55f}, kSuit);
  AddMeshRenderer(GameObject::Create("Pelvis", hips), pelvis.Build("Pelvis"), RiderMaterial());

  MeshBuilder helmet;
  helmet.AddSphere({0, 0.22f, 0}, 0.38f, 6, 10, Color::white());
  helmet.AddBoxCentered({0, 0.0f, 0.1f}, {0.5f, 0.14f, 0.5f}, Color::white());
  AddMeshRenderer(GameObject::Create("Helmet", head), helmet.Build("Helmet"), HelmetMaterial());
  MeshBuilder visor;
  visor.AddBoxCentered({0, 0.22f, 0.3f}, {0.56f, 0.2f, 0.14f}, kVisor);
  AddMeshRenderer(GameObject::Create("Visor", head), visor.Build("Visor"), RiderMaterial());

  // Arms hang forward to the bars; legs bend round the tank to the pegs. The poses are only a start:
  // the rider's IK brings hands and feet to the bike's targets.
  const char* names[4][3] = {{"ArmL", "ForearmL", "HandL"}, {"ArmR", "ForearmR", "HandR"},
                             {"ThighL", "ShinL", "FootL"}, {"ThighR", "ShinR", "FootR"}};
  for (int i = 0; i < 4; ++i) {
    const bool arm = i < 2;
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    Transform* upper = arm ? Joint(names[i][0], spine, {side * 0.5f, 1.15f, 0})
                           : Joint(names[i][0], hips, {side * 0.28f, -0.05f, 0.05f});
    const Vector3 toLower = arm ? Vector3{side * 0.05f, -0.45f, 0.55f} : Vector3{side * 0.12f, 0.0f, 1.05f};
    const Vector3 toEnd = arm ? Vector3{0, -0.2f, 0.68f} : Vector3{0.0f, -1.0f, -0.35f};
    Transform* lower = Joint(names[i][1], upper, toLower);
    Transform* end = Joint(names[i][2], lower, toEnd);
    Segment(upper, toLower, arm ? 0.13f : 0.2f, arm ? 0.11f : 0.16f, kSuit);
    Segment(lower, toEnd, arm ? 0.1f : 0.14f, arm ? 0.09f : 0.12f, arm ? kSuit : kBoot);
    MeshBuilder tip;
    if (arm)
      tip.AddBoxCentered({0, 0, 0.06f}, {0.16f, 0.12f, 0.2f}, kGlove);
    else
      tip.AddBoxCentered({0, -0.05f, 0.12f}, {0.18f, 0.16f, 0.42f}, kBoot);
    AddMeshRenderer(GameObject::Create("Mesh", end), tip.Build(names[i][2]), RiderMaterial());
    animator->limbs[i] = {upper, lower, end};
  }

  auto* anim = root.AddComponent<BikeAnimation>();
  anim->animator = animator;
  anim->ikActive = true;
  OnRiderLayer(root);
}

GameObject* BuildHands(Transform* parent) {
  GameObject* hands = GameObject::Create("Hands", parent);
  auto* anim = hands->AddComponent<HandsAnimation>();
  Transform* grips[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    GameObject* grip = GameObject::Create(i == 0 ? "GripL" : "GripR", hands->transform());
    // In front of the rider's eye, low, as the grips show from the saddle.
    grip->transform()->setLocalPosition({side * 0.4f, -0.36f, 1.05f});
    MeshBuilder mb;
    mb.AddBoxCentered({0, 0.02f, 0}, {0.2f, 0.16f, 0.2f}, kGlove);     // fist round the grip
    mb.AddBoxCentered({0, 0.1f, -0.05f}, {0.16f, 0.05f, 0.22f}, kSuitTrim);  // knuckle guard
    MeshBuilder arm;
    arm.AddFrustum(Vector3::zero(), 0.09f, 0.12f, 1.0f, 6, kSuit);
    mb.AddBuilder(arm, MeshBuilder::TRS({0, 0, -0.08f}, Quaternion::FromToRotation(Vector3::up(), Vector3{-side * 0.15f, 0.35f, -1}.normalized())));
    AddMeshRenderer(grip, mb.Build("Hand"), RiderMaterial());
    grips[i] = grip->transform();
  }
  // "Throttle": the right fist rolls back round the grip (time 0) and returns to rest (time 1).
  Transform* right = grips[1];
  const Quaternion rest = right->localRotation();
  anim->AddClip("Throttle", {0.5f, [right, rest](float t, float weight) {
                               const float twist = -40.0f * (1.0f - t) * weight;
                               right->setLocalRotation(rest * Quaternion::Euler(twist, 0, 0));
                             }});
  OnRiderLayer(*hands);
  return hands;
}

}  // namespace vq::content
