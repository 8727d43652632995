// Where the player's input enters the bike's simulation. At the start of each physics step and of each
// frame's update the bike hands its four input fields, and in the update the gear keys pressed, to the
// tap: a recording keeps what it sees (and rounds the steering to the step it stores), a replay puts
// back what was recorded, so every reading of the input is the same in both.
#pragma once

namespace vq {

struct BikeState;

class BikeControlsTap {
 public:
  virtual ~BikeControlsTap() = default;
  virtual void Read(BikeState& input, bool& gearUp, bool& gearDown) = 0;
};

}  // namespace vq
