#include "content/bike/BikeInput.h"

#include <cmath>

#include "content/audio/GameClips.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/InputSystem.h"
#include "game/race/world/VehicleSpawner.h"
#include "game/race/bike/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq::content {
namespace {

/// Rides the bike through the race by its input fields, the way a player's thumbs would.
class BikeDemoRider : public Component {
 public:
  std::string kind;

  void Update() override {
    if (!bike_) {
      bike_ = FindObjectOfType<BikeControl>();
      if (!bike_) return;
      Log::info("BikeDemoRider riding {}", kind);
    }
    BikeControl* b = bike_.get();
    if (!b) return;
    t_ += Time::deltaTime();
    if (!viewSet_) {
      if (BikeCamera* cam = FindObjectOfType<BikeCamera>(); cam && cam->target) {
        const int view = (kind == "chase1" || kind == "nitro") ? 1 : kind == "eye" ? 2 : kind == "tank" ? 3 : 0;
        cam->Switch = view;
        cam->OnChooseCameraSwitch();
        viewSet_ = true;
      }
    }
    b->isThrottle = t_ > 0.5f;
    b->isBrake = false;
    b->steerAmount = 0;
    const float x = b->transform()->position().x;
    if (kind == "nitro") {
      if (b->speed > 75 && b->currentGear >= 2) {
        b->powerShift = std::max(b->powerShift, 60.0f);
        b->shift = true;
      }
    } else if (kind == "scrape") {
      // Drift to the right edge, then lean on the rail.
      auto* rider = b->GetComponent<PlayerController>();
      const bool touching = rider && rider->ContactRight();
      if (b->speed > 90 && !touching && !touched_) b->steerAmount = 0.5f;
      touched_ = touched_ || touching;
      if (touched_) b->steerAmount = touching ? 0.12f : 0.3f;
    } else if (kind == "skid") {
      // Up to speed, then hard on the brake, leaving marks on the road.
      braking_ = braking_ || b->speed > 110;
      b->isThrottle = !braking_;
      b->isBrake = braking_;
    } else if (kind == "nearmiss") {
      // Line up to pass the next car ahead a hand's breadth off its left flank.
      auto* rider = b->GetComponent<PlayerController>();
      GameObject* next = nullptr;
      float best = 1e9f;
      const Vector3 at = b->transform()->position();
      for (GameObject* car : GameObject::FindGameObjectsWithTag("Traffic Car")) {
        float dz = car->transform()->position().z - at.z;
        if (dz > -2 && dz < best) {
          best = dz;
          next = car;
        }
      }
      if (next && b->speed > 80) {
        const float want = next->transform()->position().x - 1.9f;
        b->steerAmount = Mathf::Clamp((want - x) * 0.6f, -1.0f, 1.0f);
        if (std::fabs(b->steerAmount) < 0.1f) b->steerAmount = 0;
      }
      if (rider && (rider->ContactLeft() || rider->ContactRight()))
        Log::info("BikeDemoRider contact frame {}", Time::frameCount());
    } else {
      // Keep to a lane with small corrections, like a player does.
      b->steerAmount = x > lane_ + 0.3f ? -0.2f : (x < lane_ - 0.3f ? 0.2f : 0.0f);
    }
    if (t_ < 0.1f) lane_ = x;
  }

 private:
  Ref<BikeControl> bike_;
  float t_ = 0, lane_ = 0;
  bool viewSet_ = false;
  bool touched_ = false;
  bool braking_ = false;
};

}  // namespace

InputSystem* MakeBikeInput(Transform* parent) {
  GameObject* go = GameObject::Create("InputSystem", parent);
  auto* input = go->AddComponent<InputSystem>();
  input->hornClip = GameClip(clips::Horn);
  if (!input->hornClip) input->hornClip = SynthesizeClip(clips::Horn);
  return input;
}

bool IsBikeDemo(const std::string& kind) {
  for (const char* k : {"chase0", "chase1", "eye", "tank", "nitro", "scrape", "nearmiss", "skid"})
    if (kind == k) return true;
  return false;
}

void InstallBikeDemo(Engine& engine, const std::string& kind) {
  engine.AddSceneLoadedListener([kind](Scene& s) {
    if (s.name != "SinglePlay") return;
    // The scripted rides keep to their line; on a road laid busy from the start they would run into
    // the first slow car. Their traffic comes as the spawner places it.
    if (auto* traffic = FindObjectOfType<VehicleSpawner>()) traffic->initialTraffic = false;
    GameObject::Create("BikeDemoRider")->AddComponent<BikeDemoRider>()->kind = kind;
  });
}

}  // namespace vq::content
