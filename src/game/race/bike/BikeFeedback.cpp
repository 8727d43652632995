/*
 * Turns the bike's driving state into light, particles, sound, blur and small part movements. The
 * physics step calls most of these methods, NitroEffects and TurnSignals once per wheel, so their
 * fades run faster with more wheels. The bike is only read, except by EngineSound, which writes
 * Pitch, shiftTime and PitchDelay back to it. The throttle hand hangs on a single release time
 * instead: ChangeGearAnimation sets it, and ReleaseHandWhenDue plays the release and clears it.
 */
#include "game/race/bike/BikeFeedback.h"

#include <cmath>

#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/BikeSetting.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/HandsAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Prefs.h"

namespace vq {
namespace {
// The stored setting stands in when the bike has no BikeSounds.
float SoundVolume(const BikeSounds* s) { return s ? s->soundVolume : Prefs::GetFloat("sound_vol", 1); }
}  // namespace

void BikeFeedback::BrakeLights() {
  const BikeControl& b = bike_;
  // Negative throttle and near standstill light the lamps just as the brake does.
  const bool on = b.isBrake || b.accel < 0 || b.speed < 1;
  for (const Ref<Light>& ref : b.sceneRefs.bikeLights.brakeLights)
    if (Light* l = ref.get()) l->intensity = Mathf::Lerp(l->intensity, on ? 1.0f : 0.0f, 0.1f);
}

void BikeFeedback::TurnSignals(float dt) {
  const BikeControl& b = bike_;
  for (const Ref<Light>& ref : b.sceneRefs.bikeLights.signalLights) {
    Light* l = ref.get();
    if (!l) continue;
    float x = l->transform()->localPosition().x;
    // The sign of the lamp's local x picks the steering direction it answers to; at 0 there is
    // none and the lamp is left as it is.
    if (x == 0) continue;
    bool lit = x > 0 ? b.steerAmount > 0.1f : b.steerAmount < -0.1f;
    l->intensity = Mathf::Lerp(l->intensity, lit ? 1.0f : 0.0f, 10 * dt);
  }
}

void BikeFeedback::MotionBlurStep() {
  const BikeControl& b = bike_;
  MotionBlur* motionBlur = b.sceneRefs.motionBlur.get();
  if (!motionBlur) return;
  if (b.shifting) {
    motionBlur->setEnabled(true);
    // The blur aims at 0.8 on quality levels above 1 and at 0.3 otherwise, halved in stage 1 to
    // 0.4 or 0.15.
    float target = RaceQualityLevel(b.race_.get()) > 1 ? 0.8f : 0.3f;
    if (b.shiftingStage == 1) target *= 0.5f;
    motionBlur->blurAmount = Mathf::Lerp(motionBlur->blurAmount, target, 0.02f);
  } else if (motionBlur->blurAmount < 0.01f) {
    motionBlur->setEnabled(false);
  } else {
    motionBlur->blurAmount = Mathf::Lerp(motionBlur->blurAmount, 0, 0.02f);
  }
}

void BikeFeedback::NitroEffects(float dt) {
  const BikeControl& b = bike_;
  const BikeSounds* sounds = b.sceneRefs.bikeSounds.get();
  AudioSource* nitro = sounds ? sounds->nitro.get() : nullptr;
  // Doubled and capped, so any sound setting from 0.5 up gives the full factor of 1.
  const float v = Mathf::Min(1, 2 * SoundVolume(sounds));
  ParticleSystem* exhausts[2] = {b.sceneRefs.bikeParticles.shiftParticle1.get(),
                                 b.sceneRefs.bikeParticles.shiftParticle2.get()};
  if (b.shifting) {
    if (nitro) {
      nitro->volume = v * Mathf::Lerp(nitro->volume, b.shiftingStage == 1 ? 0.5f : 1.0f, 5 * dt);
      if (!nitro->isPlaying()) nitro->Play();
    }
    for (ParticleSystem* p : exhausts) {
      if (!p) continue;
      // Once powerShift is used up the exhaust thins out, even with shifting still set.
      p->emission.rateOverTime = Mathf::Lerp(p->emission.rateOverTime, b.powerShift > 0 ? 50.0f : 0.0f, 10 * dt);
      p->main.startSize = Mathf::Lerp(p->main.startSize, b.shiftingStage == 2 ? 0.3f : 0.2f, 10 * dt);
    }
  } else {
    if (nitro) {
      nitro->volume = v * Mathf::MoveTowards(nitro->volume, 0, 2 * dt);
      // MoveTowards reaches 0 exactly, so the source does get stopped.
      if (nitro->volume == 0 && nitro->isPlaying()) nitro->Stop();
    }
    for (ParticleSystem* p : exhausts) {
      if (!p) continue;
      p->emission.rateOverTime = Mathf::Lerp(p->emission.rateOverTime, 0, 10 * dt);
      p->main.startSize = Mathf::Lerp(p->main.startSize, 0.2f, 10 * dt);
    }
  }
}

void BikeFeedback::SurfaceEffects(WheelComponent& w, size_t index, float dt) {
  const BikeControl& b = bike_;
  const BikeParticles& parts = b.sceneRefs.bikeParticles;
  if (!parts.brakeParticlePrefab || index >= Particle.size()) return;
  if (!Particle[index]) {
    GameObject* fx = Instantiate(parts.brakeParticlePrefab, w.wheel->position(), Quaternion::identity());
    fx->setName("WheelParticle");
    // Parented with its world position kept, the effect starts at the wheel and then travels with
    // the bike.
    fx->transform()->SetParent(b.transform(), true);
    Particle[index] = fx->GetComponentInChildren<ParticleSystem>(true);
    AudioSource* src = fx->AddComponent<AudioSource>();
    src->loop = true;
    src->playOnAwake = false;
    particleSound[index] = src;
    if (!Particle[index]) return;
  }
  ParticleSystem& fx = *Particle[index];
  // Filled in the same call as Particle[index], so a set particle means there is a sound as well.
  AudioSource& snd = *particleSound[index];

  WheelHit hit;
  w.collider->GetGroundHit(hit);
  const std::string& surface = hit.collider ? hit.collider->gameObject()->tag() : std::string();
  const float sideSlip = std::fabs(hit.sidewaysSlip);
  bool g = false;
  // The last entry matching the tag decides; without a match g stays false and the clip and colour
  // don't change.
  for (const HitGround& entry : b.sceneRefs.bikeSetting.hitGround) {
    if (entry.tag != surface) continue;
    g = entry.grounded;
    if ((b.isBrake || sideSlip > 0.5f) && b.speed > 1)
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
  // The source isn't stopped, only faded, so on() can raise its volume again without a restart.
  auto off = [&] {
    fx.emission.enabled = false;
    snd.volume = Mathf::Lerp(snd.volume, 0, 10 * dt);
  };
  // The order matters: rolling dust first, then the cases that switch off, then braking or sliding
  // with a volume of speed / 60. A wheel that is not driven matches none of them when braking
  // without negative throttle, and keeps its last state.
  if (g && b.speed > 5 && !b.isBrake) {
    on(0.5f);
  } else if (!b.isBrake && sideSlip <= 0.6f) {
    off();
  } else if (b.speed <= 1) {
    off();
  } else if (b.accel < 0 || w.drive) {
    on(Mathf::Clamp(b.speed / 60, 0.0f, 1.0f));
  }
}

// An index past the array, or a wheel that has no effect yet, is ignored. The wheel's sound is
// left alone.
void BikeFeedback::StopSurfaceEffects(size_t index) {
  if (index < Particle.size())
    if (ParticleSystem* p = Particle[index].get()) p->emission.enabled = false;
}

void BikeFeedback::Suspension(WheelComponent& w, bool touching) {
  if (!w.axle) return;
  const BikeControl& b = bike_;
  const float travel = b.sceneRefs.bikeWheels.setting.Distance;
  Vector3 p = w.axle->localPosition();
  if (touching) {
    WheelHit hit;
    w.collider->GetGroundHit(hit);
    float d = Vector3::Dot(w.wheel->position() - hit.point, b.transform()->up());
    // A wheel 0.05 higher over the ground than its radius lowers the axle by 0.05; the clamp keeps
    // it within travel of startPos.y.
    p.y = Mathf::Clamp(p.y - (d - w.collider->radius()), w.startPos.y - travel, w.startPos.y + travel);
  } else {
    p.y = w.startPos.y - travel;
  }
  w.axle->setLocalPosition(p);
}

void BikeFeedback::EngineSound() {
  BikeControl& b = bike_;
  const BikeSetting& s = b.sceneRefs.bikeSetting;
  // Idle speed gives 1.2 and shiftUpRPM gives 2.2. The lower clamp yields exactly 1, which the
  // idle branch tests for.
  b.Pitch = Mathf::Clamp((b.motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2f, 1.0f, 10.0f);
  // Counts down what the gearbox set on a shift, sounds or not: 1 after shifting up lasts about
  // ten steps, 2 after shifting down about twenty.
  b.shiftTime = Mathf::MoveTowards(b.shiftTime, 0, 0.1f);
  const BikeSounds* sounds = b.sceneRefs.bikeSounds.get();
  if (!sounds) return;
  const float sv = sounds->soundVolume;
  AudioSource* idle = sounds->IdleEngine.get();
  AudioSource* low = sounds->LowEngine.get();
  AudioSource* high = sounds->HighEngine.get();
  auto mix = [sv](AudioSource* a, float target, float t) {
    if (a) a->volume = sv * Mathf::Lerp(a->volume, target, t);
  };
  const float Pitch = b.Pitch;
  if (Pitch == 1 || b.currentGear == 0) {
    mix(idle, 1, 0.1f);
    mix(low, 0.5f, 0.1f);
    mix(high, 0, 0.1f);
    return;
  }
  mix(idle, 1.8f - Pitch, 0.1f);
  // The high engine sound needs rising pitch or throttle and a finished shift; until then the low
  // one leads.
  if ((Pitch > b.PitchDelay || b.accel > 0) && b.shiftTime == 0) {
    mix(low, 0, 0.2f);
    mix(high, 1, 0.2f);
  } else {
    mix(low, 1, 0.2f);
    mix(high, 0, 0.2f);
  }
  if (high) high->pitch = Pitch;
  if (low) low->pitch = Pitch;
  // Has to come after the comparison above, as it is the value the next step measures rising pitch
  // against.
  b.PitchDelay = Pitch;
}

void BikeFeedback::HandAnimation() {
  const BikeControl& b = bike_;
  const int n = static_cast<int>(b.sceneRefs.bikeSetting.gears.size());
  // The zero check guards the division. Gear 1 of 5 is passed above 2 / 5 of LimitForwardSpeed.
  if (b.currentGear < n && b.LimitForwardSpeed != 0 &&
      std::fabs(b.speed / b.LimitForwardSpeed) > static_cast<float>(b.currentGear + 1) / static_cast<float>(n))
    ChangeGearAnimation();
}

void BikeFeedback::ChangeGearAnimation() {
  // Cleared before the hand is looked up, so no old release stays pending when there is no
  // HandsAnimation.
  handReleaseAt_ = -1;
  GameObject* hands = bike_.sceneRefs.hands.get();
  HandsAnimation* anim = hands ? hands->GetComponent<HandsAnimation>() : nullptr;
  if (!anim) return;
  anim->Play("Throttle", WrapMode::ClampForever, -2.0f);
  handReleaseAt_ = Time::timeAsDouble() + 1.0;
}

void BikeFeedback::ReleaseHandWhenDue() {
  if (handReleaseAt_ < 0 || Time::timeAsDouble() < handReleaseAt_) return;
  // Cleared first, so each twist is released once and later frames return early.
  handReleaseAt_ = -1;
  GameObject* hands = bike_.sceneRefs.hands.get();
  if (HandsAnimation* anim = hands ? hands->GetComponent<HandsAnimation>() : nullptr)
    anim->Play("Throttle", WrapMode::Once, 1.0f);
}

}  // namespace vq
