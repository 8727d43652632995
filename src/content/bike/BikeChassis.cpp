#include "content/bike/BikeChassis.h"

#include <cmath>

#include "game/race/bike/BikeControl.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace vq {
namespace {
Transform* Node(const char* name, Transform* parent, Vector3 local, Quaternion rot = Quaternion::identity()) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->setLocalPosition(local);
  go->transform()->setLocalRotation(rot);
  return go->transform();
}
}  // namespace

BikeParts BuildBikeChassis(GameObject& root, const BikeDesign& design) {
  BikeParts p;
  root.setTag("Player");
  // The root stands on the road between the tyres (spawn points lie on the road surface), so the
  // body leans and lifts about the ground line; the centre of mass sits 0.4 above the axles.
  const float lift = design.wheelRadius + 1.0f;
  const float axleY = design.wheelRadius;
  p.axleHeight = axleY;
  const float frontZ = design.wheelBase * 0.5f, backZ = -design.wheelBase * 0.5f;
  // Low enough to catch a guard rail with the body instead of riding over it.
  const float bodyBottom = axleY + 0.1f;

  auto* rb = root.AddComponent<Rigidbody>();
  rb->setMass(design.mass);
  rb->setDrag(design.drag);
  rb->setAngularDrag(design.angularDrag);
  rb->setMaxAngularVelocity(7);
  auto* box = root.AddComponent<BoxCollider>();
  box->setSize({design.bodyWidth, design.bodyHeight, design.bodyLength});
  box->setCenter({0, bodyBottom + design.bodyHeight * 0.5f, 0});

  p.body = Node("Body", root.transform(), Vector3::zero());
  auto* mainBody = p.body->gameObject()->AddComponent<BikeMainBody>();
  p.bodyMesh = Node("Bike", p.body, Vector3::zero());

  // Fork: raked back, pivoting above the front wheel; the front axle slides along it.
  const float rake = design.forkRake * Mathf::Deg2Rad;
  const float pivotY = axleY + 1.9f;
  const float forkLen = (pivotY - axleY) / std::cos(rake);
  const Vector3 pivot{0, pivotY, frontZ - (pivotY - axleY) * std::tan(rake)};
  p.steer = Node("Steer", p.body, pivot, Quaternion::Euler(-design.forkRake, 0, 0));
  p.axleFront = Node("AxleFront", p.steer, {0, -forkLen, 0});
  p.wheelFront = Node("WheelFront", p.axleFront, Vector3::zero(), Quaternion::Inverse(p.steer->localRotation()));
  p.axleBack = Node("AxleBack", p.body, {0, axleY, backZ});
  p.wheelBack = Node("WheelBack", p.axleBack, Vector3::zero());
  for (Transform* w : {p.wheelFront, p.wheelBack}) {
    // The wheel's own collider is kept off while driving; the wheel collider carries the bike.
    auto* s = w->gameObject()->AddComponent<SphereCollider>();
    s->setRadius(w == p.wheelFront ? design.wheelRadius : design.rearWheelRadius);
    s->setEnabled(false);
  }

  const float seatY = design.seatHeight - design.wheelRadius + axleY;
  p.seat = Node("RacerPos", p.body, {0, seatY, -design.seatBack});
  p.eye = Node("EyeView", p.body, {0, seatY + 1.05f, -design.seatBack + 0.35f});
  p.tank = Node("TankView", p.body, {0, seatY + 0.5f, 1.2f}, Quaternion::Euler(9, 0, 0));
  p.exhaust = Node("Exhaust", p.body, {0.3f, axleY + 0.45f, backZ - 0.2f});
  p.rear = Node("Rear", p.body, {0, seatY + 0.05f, backZ - 0.35f});
  p.front = Node("Front", p.body, {0, pivotY - 0.1f, pivot.z + 0.35f});

  mainBody->IKPoints.rightHand = Node("HandR", p.steer, {0.42f, 0.2f, -0.15f});
  mainBody->IKPoints.leftHand = Node("HandL", p.steer, {-0.42f, 0.2f, -0.15f});
  mainBody->IKPoints.rightFoot = Node("FootR", p.body, {0.32f, axleY + 0.45f, -design.seatBack - 0.35f});
  mainBody->IKPoints.leftFoot = Node("FootL", p.body, {-0.32f, axleY + 0.45f, -design.seatBack - 0.35f});
  mainBody->eventPoint = Node("EventPoint", p.body, {0, seatY, 0});

  auto* bike = root.AddComponent<BikeControl>();
  BikeControl::SceneRefs& refs = bike->sceneRefs;
  p.control = bike;
  refs.bikeSetting = design.setting;
  refs.bikeSetting.shiftCentre.y += lift;
  refs.bikeSetting.MainBody = p.body;
  refs.bikeSetting.bikeSteer = p.steer;
  refs.bikeSetting.cameraSwitchView = {p.eye, p.tank};
  refs.body = mainBody;
  refs.racerPos = p.seat;
  refs.bikeWheels.wheels = {p.wheelFront, p.wheelBack, p.axleFront, p.axleBack};
  refs.bikeWheels.setting.Radius = design.wheelRadius;
  refs.bikeWheels.setting.Distance = design.suspensionTravel;
  refs.bikeWheels.setting.Weight = design.wheelWeight;
  refs.bikeSounds = root.AddComponent<BikeSounds>();
  root.AddComponent<PlayerController>();
  return p;
}

}  // namespace vq
