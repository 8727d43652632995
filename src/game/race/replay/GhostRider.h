// The player's best run of a distance or marathon race, ridden along as a see-through ghost bike: it
// follows the recorded track by the race clock, touches nothing (no collider, no body, no tag, nothing
// the race looks for), and tells the HUD how many seconds the player is behind it (or ahead) at the
// distance ridden. It reads the race and changes none of it.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "game/race/replay/GhostTrack.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class BikeControl;
class RaceContext;
class Text;
class Transform;

class GhostRider : public Component {
 public:
  GhostTrack track;
  /// The best run's time, milliseconds.
  int bestMs = 0;
  /// Builds the ghost's model from the race's bike once it is there (set by the scene builder).
  std::function<Transform*(BikeControl&)> makeModel;
  /// The HUD's gap label and its panel (set by the scene builder).
  Ref<Text> gapText;
  Ref<GameObject> gapNode;

  /// Seconds the player is behind the ghost at the distance ridden (negative: ahead); none before the
  /// race has moved.
  std::optional<float> gap() const { return gap_; }
  /// "+1.25 s" behind, "-0.40 s" ahead.
  static std::string GapText(float seconds);
  Transform* model() const { return model_.get(); }

  void Awake() override;
  void Update() override;

 private:
  Ref<RaceContext> race_;
  Ref<Transform> model_;
  std::optional<float> gap_;
};

}  // namespace vq
