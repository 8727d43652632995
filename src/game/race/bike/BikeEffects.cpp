// The bike's feedback inside its physics step and frame: lights, nitro exhaust and sound, motion blur,
// surface dust and sparks, wheel suspension, engine-sound mixing and the throttle hand.
#include <cmath>

#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/HandsAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Prefs.h"

namespace vq {
namespace {
float SoundVolume(const BikeSounds* s) { return s ? s->soundVolume : Prefs::GetFloat("sound_vol", 1); }
}  // namespace

// Each call moves a lamp a tenth of the way to its target, 0, 0.1, 0.19 and on, so lamps glow up
// and fade; a bike nearly standing still counts as braking.
void BikeControl::BrakeLights() {
  const bool on = isBrake || accel < 0 || speed < 1;
  for (Light* l : bikeLights.brakeLights)
    if (l) l->intensity = Mathf::Lerp(l->intensity, on ? 1.0f : 0.0f, 0.1f);
}

void BikeControl::TurnSignals(float dt) {
  for (Light* l : bikeLights.signalLights) {
    if (!l) continue;
    float x = l->transform()->localPosition().x;
    // A lamp's side is told by its local x; one at exactly 0 has no side and keeps its brightness.
    if (x == 0) continue;
    bool lit = x > 0 ? steerAmount > 0.1f : steerAmount < -0.1f;
    l->intensity = Mathf::Lerp(l->intensity, lit ? 1.0f : 0.0f, 10 * dt);
  }
}

void BikeControl::MotionBlurStep() {
  if (!motionBlur) return;
  if (shifting) {
    motionBlur->setEnabled(true);
    float target = RaceQualityLevel(race_.get()) > 1 ? 0.8f : 0.3f;
    if (shiftingStage == 1) target *= 0.5f;
    motionBlur->blurAmount = Mathf::Lerp(motionBlur->blurAmount, target, 0.02f);
  } else if (motionBlur->blurAmount < 0.01f) {
    motionBlur->setEnabled(false);
  } else {
    motionBlur->blurAmount = Mathf::Lerp(motionBlur->blurAmount, 0, 0.02f);
  }
}

void BikeControl::NitroEffects(float dt) {
  AudioSource* nitro = bikeSounds ? bikeSounds->nitro : nullptr;
  // Full nitro volume is reached at half the sound setting: 0.5 gives 1, 0.2 gives 0.4.
  const float v = Mathf::Min(1, 2 * SoundVolume(bikeSounds));
  ParticleSystem* exhausts[2] = {bikeParticles.shiftParticle1, bikeParticles.shiftParticle2};
  if (shifting) {
    if (nitro) {
      nitro->volume = v * Mathf::Lerp(nitro->volume, shiftingStage == 1 ? 0.5f : 1.0f, 5 * dt);
      if (!nitro->isPlaying()) nitro->Play();
    }
    for (ParticleSystem* p : exhausts) {
      if (!p) continue;
      p->emission.rateOverTime = Mathf::Lerp(p->emission.rateOverTime, powerShift > 0 ? 50.0f : 0.0f, 10 * dt);
      p->main.startSize = Mathf::Lerp(p->main.startSize, shiftingStage == 2 ? 0.3f : 0.2f, 10 * dt);
    }
  } else {
    if (nitro) {
      nitro->volume = v * Mathf::MoveTowards(nitro->volume, 0, 2 * dt);
      // The test for exactly 0 works because MoveTowards lands on its target, which a Lerp would
      // not.
      if (nitro->volume == 0 && nitro->isPlaying()) nitro->Stop();
    }
    for (ParticleSystem* p : exhausts) {
      if (!p) continue;
      p->emission.rateOverTime = Mathf::Lerp(p->emission.rateOverTime, 0, 10 * dt);
      p->main.startSize = Mathf::Lerp(p->main.startSize, 0.2f, 10 * dt);
    }
  }
}

void BikeControl::SurfaceEffects(WheelComponent& w, size_t index, float dt) {
  if (!bikeParticles.brakeParticlePrefab || index >= Particle.size()) return;
  // The effect is made on the wheel's first contact and its sound is stored alongside, so later
  // calls can use particleSound[index] once Particle[index] is set.
  if (!Particle[index]) {
    GameObject* fx = Instantiate(*bikeParticles.brakeParticlePrefab, w.wheel->position(), Quaternion::identity());
    fx->setName("WheelParticle");
    fx->transform()->SetParent(transform(), true);
    Particle[index] = fx->GetComponentInChildren<ParticleSystem>(true);
    AudioSource* src = fx->AddComponent<AudioSource>();
    src->loop = true;
    src->playOnAwake = false;
    particleSound[index] = src;
    if (!Particle[index]) return;
  }
  ParticleSystem& fx = *Particle[index];
  AudioSource& snd = *particleSound[index];

  WheelHit hit;
  w.collider->GetGroundHit(hit);
  const std::string& surface = hit.collider ? hit.collider->gameObject()->tag() : std::string();
  const float sideSlip = std::fabs(hit.sidewaysSlip);
  bool g = false;
  // A surface tag without an entry leaves g false; with several entries the last match wins.
  for (const HitGround& entry : bikeSetting.hitGround) {
    if (entry.tag != surface) continue;
    g = entry.grounded;
    // The brake sound takes over at once, while the ground sound is only put in when nothing is
    // playing.
    if ((isBrake || sideSlip > 0.5f) && speed > 1)
      snd.clip = entry.brakeSound;
    else if (snd.clip != entry.groundSound && !snd.isPlaying())
      snd.clip = entry.groundSound;
    fx.main.startColor = entry.brakeColor;
  }

  auto on = [&](float volume) {
    fx.emission.enabled = true;
    snd.volume = volume;
    if (!snd.isPlaying() && snd.clip) snd.Play();
  };
  // Only the particles stop here; the sound plays on and fades.
  auto off = [&] {
    fx.emission.enabled = false;
    snd.volume = Mathf::Lerp(snd.volume, 0, 10 * dt);
  };
  // A surface marked grounded gives dust from rolling alone above speed 5. Otherwise it takes
  // braking or a side slip over 0.6, and the volume follows speed: 30 gives 0.5, 60 and more give
  // 1.
  if (g && speed > 5 && !isBrake) {
    on(0.5f);
  } else if (!isBrake && sideSlip <= 0.6f) {
    off();
  } else if (speed <= 1) {
    off();
  } else if (accel < 0 || w.drive) {
    on(Mathf::Clamp(speed / 60, 0.0f, 1.0f));
  }
}

void BikeControl::Suspension(WheelComponent& w, bool touching) {
  if (!w.axle) return;
  const float travel = bikeWheels.setting.Distance;
  Vector3 p = w.axle->localPosition();
  if (touching) {
    WheelHit hit;
    w.collider->GetGroundHit(hit);
    // d is the wheel's height over the contact point along the bike's up axis. With a radius of
    // 0.3 and d of 0.35 the axle drops by 0.05, never leaving startPos.y by more than travel.
    float d = Vector3::Dot(w.wheel->position() - hit.point, transform()->up());
    p.y = Mathf::Clamp(p.y - (d - w.collider->radius()), w.startPos.y - travel, w.startPos.y + travel);
  } else {
    p.y = w.startPos.y - travel;
  }
  w.axle->setLocalPosition(p);
}

void BikeControl::EngineSound() {
  const BikeSetting& s = bikeSetting;
  // With idleRPM 1000 and shiftUpRPM 5000, 3000 rpm gives 1.7. The clamp makes Pitch exactly 1 far
  // below idle, which the == 1 test relies on.
  Pitch = Mathf::Clamp((motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2f, 1.0f, 10.0f);
  // Stands before the bikeSounds check so that the shift countdown also runs without sounds; a
  // shiftTime of 1 lasts about ten steps.
  shiftTime = Mathf::MoveTowards(shiftTime, 0, 0.1f);
  if (!bikeSounds) return;
  const float sv = bikeSounds->soundVolume;
  AudioSource* idle = bikeSounds->IdleEngine;
  AudioSource* low = bikeSounds->LowEngine;
  AudioSource* high = bikeSounds->HighEngine;
  auto mix = [sv](AudioSource* a, float target, float t) {
    if (a) a->volume = sv * Mathf::Lerp(a->volume, target, t);
  };
  if (Pitch == 1 || currentGear == 0) {
    mix(idle, 1, 0.1f);
    mix(low, 0.5f, 0.1f);
    mix(high, 0, 0.1f);
    return;
  }
  mix(idle, 1.8f - Pitch, 0.1f);
  if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
    mix(low, 0, 0.2f);
    mix(high, 1, 0.2f);
  } else {
    mix(low, 1, 0.2f);
    mix(high, 0, 0.2f);
  }
  if (high) high->pitch = Pitch;
  if (low) low->pitch = Pitch;
  PitchDelay = Pitch;
}

void BikeControl::HandAnimation() {
  const int n = static_cast<int>(bikeSetting.gears.size());
  // With 6 gears, gear 2 passes its share above (2 + 1) / 6, half of LimitForwardSpeed.
  if (currentGear < n && LimitForwardSpeed != 0 &&
      std::fabs(speed / LimitForwardSpeed) > static_cast<float>(currentGear + 1) / static_cast<float>(n))
    ChangeGearAnimation();
}

void BikeControl::ChangeGearAnimation() {
  // The running routine is stopped first, or its release would cut the new twist short.
  if (handRoutine_) StopCoroutine(handRoutine_);
  handRoutine_ = StartCoroutine(ThrottleHand());
}

Routine BikeControl::ThrottleHand() {
  Ref<HandsAnimation> anim = hands ? hands->GetComponent<HandsAnimation>() : nullptr;
  if (!anim) co_return;
  anim->Play("Throttle", WrapMode::ClampForever, -2.0f);
  co_await WaitForSeconds(1.0f);
  // The Ref is asked again because the hand may have been destroyed during the wait.
  if (HandsAnimation* a = anim.get()) a->Play("Throttle", WrapMode::Once, 1.0f);
}

}  // namespace vq
