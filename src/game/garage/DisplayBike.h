// A bike model for show: the catalogue's model of a bike with nothing that drives, falls or sounds,
// on a layer of its own, as the garage's display bike and its pictures need it.
#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vq {

class GameObject;

struct DisplayBike {
  /// The layer the display bike and its parts are drawn on.
  static constexpr int LAYER_BIKE = 11;
  static constexpr const char* LAYER_BIKE_NAME = "Bike";

  /// Switches off the engine sounds, gives the bike its id, disables driving and rider control, hides
  /// the blast effects and the hands, removes the rigid body and puts the bike and all its children on
  /// the named layer.
  static void MakeShowOnly(GameObject* bike, int bikeId, const char* layerName = LAYER_BIKE_NAME);
  /// The model of bikeId at that place and turn, made show-only; null when the catalogue has no model.
  static GameObject* Create(int bikeId, Vector3 position, Quaternion rotation);
  /// Destroys every object tagged "Player" (the display bike before this one).
  static void DestroyPrevious();
};

}  // namespace vq
