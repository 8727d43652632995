/*
 * Rides a ghost along a recorded track and works out the player's time gap to it. Each Update
 * places the model by the race clock, then looks up when the ghost reached the player's distance
 * and shows the difference. Nothing happens until the race has a manager and a bike and the track
 * has samples.
 */
#include "game/race/replay/GhostRider.h"

#include <cmath>
#include <cstdio>

#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/ui/Text.h"

namespace vq {

std::string GhostRider::GapText(float seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.2f s", static_cast<double>(seconds));
  return buf;
}

void GhostRider::Awake() { race_ = RaceContext::Of(this); }

void GhostRider::Update() {
  RaceContext* race = race_.get();
  const GameManager* gm = race ? race->gameManager.get() : nullptr;
  BikeControl* bike = race ? race->bike.get() : nullptr;
  if (!gm || !bike || track.samples.empty()) return;
  // Made once; while makeModel returns null it is tried again on the next update.
  if (!model_ && makeModel) model_ = makeModel(*bike);
  const float t = gm->deltaTime;
  if (Transform* m = model_.get()) {
    const GhostTrack::Sample pose = track.At(t);
    m->SetPositionAndRotation(pose.position, pose.rotation);
  }
  const PlayerController* rider = race->rider.get();
  const float metres = rider ? rider->Distance() : bike->DistanceTravelled();
  // Before the bike has moved, gap_ stays empty and the label is left alone.
  if (metres <= 0) return;
  // Behind by the time the ghost had already been at this distance; past its finish, by the time since.
  const std::optional<float> ghostAt = track.TimeAt(metres);
  // At 12.00 s, with the ghost here at 10.75 s, the gap is +1.25.
  gap_ = t - (ghostAt ? *ghostAt : track.samples.back().t);
  if (GameObject* node = gapNode.get(); node && !node->activeSelf()) node->SetActive(true);
  if (Text* label = gapText.get()) {
    const std::string s = GapText(*gap_);
    if (label->text() != s) label->setText(s);
    // Red while behind, green while ahead, white while level to the hundredth.
    const bool level = std::fabs(*gap_) < 0.005f;
    label->setColor(level ? Color::white() : *gap_ > 0 ? Color::Hex(0xe53935) : Color::Hex(0x43a047));
  }
}

}  // namespace vq
