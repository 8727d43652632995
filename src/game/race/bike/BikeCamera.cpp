/*
 * Places the race camera in LateUpdate, once the frame's Update calls have moved the bike. A
 * running crash sequence comes first; otherwise Switch decides, with 0 and 1 for the chase views
 * and higher values indexing cameraSwitchView from 2. InitBike supplies the target and restores
 * the stored choice. CameraShake only computes an offset, which BikeCamera adds while the player
 * has side contact. CameraFollow is independent and finds the player itself.
 */
#include "game/race/bike/BikeCamera.h"

#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/CrashSequence.h"
#include "game/race/bike/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/services/Prefs.h"

namespace vq {
namespace {
// Turns an angle from 0..360 into a signed one: 350 becomes -10.
float Wrap180(float a) { return a > 180 ? a - 360 : a; }
}  // namespace

void CameraShake::Start() { StartCoroutine(FindRacer()); }

Routine CameraShake::FindRacer() {
  // Waiting a frame lets a player created during this frame be found.
  co_await NextFrame{};
  if (GameObject* p = GameObject::FindWithTag("Player")) racer = p->GetComponent<BikeControl>();
}

void CameraShake::Update() {
  // Cleared first, so no old offset remains when the racer is missing or shaking is off.
  offset = Vector3::zero();
  if (!racer || !isActive) return;
  currentSpeed = racer->speed;
  // The largest offset grows with speed: with the default multiplier, speed 150 gives 150 / 3000 =
  // 0.05 units.
  shakeAmount = currentSpeed / (speedMultiplier * 100);
  offset = Random::insideUnitSphere() * shakeAmount;
}

void BikeCamera::Awake() { race_ = RaceContext::Of(this); }

void BikeCamera::InitBike(BikeControl* bike) {
  if (!bike) return;
  target = bike->transform();
  bikeScript = bike;
  body = bike->rigidbody();
  // Must precede the range check below, because ViewCount depends on this list.
  cameraSwitchView = bike->sceneRefs.bikeSetting.cameraSwitchView;
  if (bike->sceneRefs.racer) BikerMan = bike->sceneRefs.racer->transform();
  cameraShake = GetComponent<CameraShake>();
  Switch = Prefs::GetInt("camera_idx", 0);
  // The stored index may exceed this bike's number of views, in which case the first chase view is
  // used.
  if (Switch < 0 || Switch >= ViewCount()) Switch = 0;
  OnChooseCameraSwitch();
}

void BikeCamera::CameraSwitch() {
  ++Switch;
  if (Switch >= ViewCount()) Switch = 0;
  Prefs::SetInt("camera_idx", Switch);
  OnChooseCameraSwitch();
}

void BikeCamera::OnChooseCameraSwitch() {
  const bool eye = Switch == 2;
  // The rider's model and the separate hands take turns: view 2 shows the hands, every other view
  // the model.
  if (BikerMan) BikerMan->gameObject()->SetActive(!eye);
  if (bikeScript && bikeScript->sceneRefs.hands) bikeScript->sceneRefs.hands->SetActive(eye);
  if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = eye ? 50.0f : 40.0f;
}

void BikeCamera::LateUpdate() {
  if (target) {
    // Checked before the playing test, so the crash view also runs when the race is not playing.
    const auto* crash = target->gameObject()->GetComponent<CrashSequence>();
    if (crash && crash->active()) {
      PlaceCrashView(*crash);
      return;
    }
    if (watchingCrash_) {
      watchingCrash_ = false;
      OnChooseCameraSwitch();  // the view's own rider and hands again
    }
  }
  if (!target || !RaceIsPlaying(race_.get())) return;
  bikeScript = target->gameObject()->GetComponent<BikeControl>();
  player = target->gameObject()->GetComponent<PlayerController>();
  body = target->gameObject()->GetComponent<Rigidbody>();
  if (Input::GetKeyDown(KeyCode::C)) CameraSwitch();
  // An index past the list falls through to the second chase view.
  if (Switch >= 2 && Switch - 2 < static_cast<int>(cameraSwitchView.size()))
    PlaceViewpoint();
  else
    PlaceChase();
  if (cameraShake && player && (player->ContactLeft() || player->ContactRight()))
    transform()->setPosition(transform()->position() + cameraShake->offset);
}

void BikeCamera::PlaceViewpoint() {
  Transform* v = cameraSwitchView[static_cast<size_t>(Switch - 2)];
  if (!v) return;
  const Vector3 e = v->eulerAngles();
  const float r = Wrap180(e.z);
  const float xr = Wrap180(e.x);
  const Vector3 wp = v->position();
  // Looking down lowers the eye a little: a pitch of 10 degrees takes off 0.2 units.
  float y = Switch == 2 ? wp.y - 0.02f * xr : wp.y;
  // Shifts the camera sideways with the lean: at 30 degrees and a local height of 1, by 0.5 * 0.7
  // = 0.35 units.
  transform()->setPosition({wp.x + std::sin(r * Mathf::Deg2Rad) * v->localPosition().y * 0.7f, y, wp.z});
  const float extra = Switch == 2 ? 0.0f : e.x;
  // Only a fifth of the roll reaches the camera, so a 30 degree lean tilts the view by 6.
  Quaternion want = Quaternion::Euler(target->eulerAngles().x - 3 + extra, e.y, 0.2f * r);
  transform()->setRotation(Quaternion::Lerp(transform()->rotation(), want, 5 * Time::deltaTime()));
}

void BikeCamera::PlaceCrashView(const CrashSequence& crash) {
  // The switch to the outside view is made once per crash; LateUpdate clears the flag and restores
  // the chosen view afterwards.
  if (!watchingCrash_) {
    watchingCrash_ = true;
    // From any view the crash is watched from outside, with the rider in it.
    if (BikerMan) BikerMan->gameObject()->SetActive(true);
    if (bikeScript && bikeScript->sceneRefs.hands) bikeScript->sceneRefs.hands->SetActive(false);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = 40.0f;
  }
  const Vector3 focus = crash.focus();
  const Vector3 want = focus + Vector3{0, 7.5f, -17};
  // Capped at 1 so that a long frame lands on the wanted point instead of passing it.
  const float k = std::min(1.0f, 2.2f * Time::deltaTime());
  transform()->setPosition(Vector3::Lerp(transform()->position(), want, k));
  // Aimed a little below the crash, so it shows above the revive panel in the middle of the screen.
  const Quaternion look = Quaternion::LookRotation(focus + Vector3{0, -2.5f, 0} - transform()->position());
  transform()->setRotation(Quaternion::Slerp(transform()->rotation(), look, std::min(1.0f, 4 * Time::deltaTime())));
}

void BikeCamera::PlaceChase() {
  const bool first = Switch == 0;
  const Quaternion rot = Quaternion::Euler(first ? Angle : Angle1, 0, 0);
  const float h = first ? height : height1;
  transform()->setRotation(rot);
  // The 2.2 scales height and distance alike: the first view sits 11 units back along its tilted
  // axis plus 2.2 up. The rotation is fixed in the world, so the bike's lean and heading do not
  // turn the view.
  transform()->setPosition(target->position() + (Vector3{0, h, 0} + rot * Vector3{0, 0, -distance}) * 2.2f);
}

void CameraFollow::Start() { StartCoroutine(FindTarget()); }

Routine CameraFollow::FindTarget() {
  co_await WaitForEndOfFrame{};
  if (GameObject* p = GameObject::FindWithTag("Player")) target = p->transform();
  // Set even when no player was found; Update then stays idle on the empty target.
  started = true;
}

void CameraFollow::Update() {
  if (!started || !target) return;
  Vector3 p = transform()->position();
  // Only z follows, so the object ignores the bike's sideways and vertical movement.
  transform()->setPosition({p.x, p.y, target->position().z + zOffset});
}

}  // namespace vq
