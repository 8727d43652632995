/*
 * Runs the crash from Begin to Restore, with active_ as the switch: Update does nothing outside
 * that span. Begin takes the rider off the bike, notes how he sat and hands both poses to the
 * tumble. Each Update first looks for a car ahead, then steps the tumble and copies its poses onto
 * the bike, its rigidbody and the rider. Restore needs what Begin saved, so the two must come in
 * pairs.
 */
#include "game/race/bike/CrashSequence.h"

#include "game/race/bike/BikeAnimation.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/RiderAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace vq {

void CrashSequence::Awake() { bike_ = GetComponent<BikeControl>(); }

void CrashSequence::Begin(Vector3 velocity) {
  BikeControl* bike = bike_.get();
  // A second impact during a crash is ignored; it would save the detached pose as the riding one.
  if (!bike || active_) return;
  active_ = true;
  Transform* bikeT = transform();
  GameObject* rider = bike->sceneRefs.racer.get();
  Vector3 seat = bikeT->position() + Vector3{0, 1, 0};
  Quaternion riderRot = bikeT->rotation();
  if (rider) {
    // The rider leaves the bike: he keeps his pose and falls on his own, out of the animation's hands.
    rider_ = rider->transform();
    // Parent and local pose must be read before the detaching below, since afterwards they no
    // longer describe the seat.
    riderParent_ = rider->transform()->parent();
    riderLocalPosition_ = rider->transform()->localPosition();
    riderLocalRotation_ = rider->transform()->localRotation();
    seat = rider->transform()->position();
    riderRot = rider->transform()->rotation();
    rider->transform()->SetParent(nullptr, true);
    if (auto* anim = rider->GetComponent<BikeAnimation>()) anim->setEnabled(false);
    if (auto* animator = rider->GetComponent<RiderAnimator>()) animator->setEnabled(false);
  }
  // Falls towards the side it leant to, or the right when upright.
  const float lean = (bikeT->rotation() * Vector3::right()).y;
  // The tumble's Begin leaves groundY as it is, so each crash sets it here, from the bike's own
  // height.
  tumble_.groundY = bikeT->position().y;
  // The bike's right-hand axis points upward when it leans left: 10 degrees left gives a lean of
  // about 0.17, hence side -1. Up to about 1.1 degrees (0.02) counts as upright.
  tumble_.Begin(bikeT->position(), bikeT->rotation(), velocity, seat, riderRot, lean > 0.02f ? -1.0f : 1.0f);
  if (BikeSounds* sounds = bike->sceneRefs.bikeSounds.get())
    if (AudioSource* scrape = sounds->contact.get()) scrape->Play();
}

void CrashSequence::Update() {
  if (!active_) return;
  const float dt = Time::deltaTime();
  if (dt <= 0) return;
  // A frozen car in the way stops the slide (the kinematic bike would pass through it).
  const Vector3 slide = tumble_.bike().velocity;
  // The ray covers this frame's travel plus 1.2 units: 20 units a second over 0.02 s gives 1.6. It
  // is cast before the step, so the bike stops short of the car.
  RaycastHit hit;
  if (slide.sqrMagnitude() > 1e-4f &&
      Physics::Raycast(transform()->position() + Vector3{0, 0.6f, 0}, slide.normalized(), hit, slide.magnitude() * dt + 1.2f,
                       LayerMask::GetMask({"TrafficCar"})))
    tumble_.StopBike();
  tumble_.Step(dt);
  const CrashTumble::Body& b = tumble_.bike();
  transform()->SetPositionAndRotation(b.position, b.rotation);
  if (BikeControl* bike = bike_.get())
    if (Rigidbody* rb = bike->rigidbody()) {
      // The rigidbody gets the same pose as the transform, so the two don't disagree.
      rb->setPosition(b.position);
      rb->setRotation(b.rotation);
    }
  if (Transform* r = rider_.get()) r->SetPositionAndRotation(tumble_.rider().position, tumble_.rider().rotation);
  Sparks(tumble_.sparking());
  if (!tumble_.sparking())
    if (BikeControl* bike = bike_.get())
      if (BikeSounds* sounds = bike->sceneRefs.bikeSounds.get())
        if (AudioSource* scrape = sounds->contact.get(); scrape && scrape->isPlaying()) scrape->Stop();
}

Vector3 CrashSequence::focus() const {
  return (tumble_.bike().position + tumble_.rider().position) * 0.5f;
}

void CrashSequence::Restore() {
  if (!active_) return;
  active_ = false;
  Sparks(false);
  if (Transform* r = rider_.get()) {
    // Parent first, as the saved position and rotation are relative to it.
    r->SetParent(riderParent_.get(), false);
    r->setLocalPosition(riderLocalPosition_);
    r->setLocalRotation(riderLocalRotation_);
    if (auto* anim = r->gameObject()->GetComponent<BikeAnimation>()) anim->setEnabled(true);
    if (auto* animator = r->gameObject()->GetComponent<RiderAnimator>()) animator->setEnabled(true);
  }
  // Forgotten here so that a later crash without a rider doesn't move this one.
  rider_ = {};
  if (BikeControl* bike = bike_.get())
    if (BikeSounds* sounds = bike->sceneRefs.bikeSounds.get())
      if (AudioSource* scrape = sounds->contact.get()) scrape->Stop();
}

void CrashSequence::Sparks(bool on) {
  BikeControl* bike = bike_.get();
  if (!bike) return;
  // The side the bike lies on scrapes the road.
  const bool right = (transform()->rotation() * Vector3::up()).x > 0;
  // Both sides are written each time, so at most one sparks and a call with false puts out both.
  if (Transform* l = bike->sceneRefs.bikeParticles.blastL.get()) l->gameObject()->SetActive(on && !right);
  if (Transform* r = bike->sceneRefs.bikeParticles.blastR.get()) r->gameObject()->SetActive(on && right);
}

}  // namespace vq
