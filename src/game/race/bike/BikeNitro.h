// The nitro: while fired in second gear or above and faster than 60 km/h it drains its charge, gives the
// engine its shift power, lifts the speed limit and the push, and lifts the front wheel; otherwise it
// recharges, and it can be fired again once the charge is back above 20.
#pragma once
#include "game/race/bike/BikeSetting.h"
#include "game/race/bike/BikeState.h"

namespace vq::BikeNitro {

/// One nitro step of dt seconds: shifting, charge (powerShift), re-arm (shifmotor) and engine torque.
void Step(BikeState& s, const BikeSetting& set, float dt);
/// The top speed now: the catalogue's, 5 % higher (and 0.5 % a nitro level) while shifting.
float SpeedLimit(const BikeState& s);
/// The forward push under throttle, in units per second squared: more in each wheelie stage.
float PushAcceleration(const BikeState& s);
/// The frame's wheelie: rising while shifting (stage 2 from half the maximum), falling otherwise.
void WheelieStep(BikeState& s, const BikeSetting& set, float dt);

}  // namespace vq::BikeNitro
