// Plays a crash out on the bike while the race stands frozen: the rider comes off and tumbles along the
// road, the bike falls on its side and slides, sparking and scraping, and the chase camera pulls back
// to watch (it reads `active` and `focus`). A revive puts the rider back in the saddle.
#pragma once
#include "game/race/bike/CrashTumble.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class BikeControl;
class Transform;

class CrashSequence : public Component {
 public:
  /// Starts from the bike's motion just before the impact (world units a second).
  void Begin(Vector3 velocity);
  /// Back to riding: the rider sits on the bike again as he was, the sparks and the scrape stop.
  void Restore();

  bool active() const { return active_; }
  /// Where the camera looks while the crash plays: between the bike and the rider.
  Vector3 focus() const;
  const CrashTumble& tumble() const { return tumble_; }

  void Awake() override;
  void Update() override;

 private:
  void Sparks(bool on);
  CrashTumble tumble_;
  Ref<BikeControl> bike_;
  Ref<Transform> rider_, riderParent_;
  Vector3 riderLocalPosition_;
  Quaternion riderLocalRotation_ = Quaternion::identity();
  bool active_ = false;
};

}  // namespace vq
