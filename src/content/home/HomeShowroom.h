// The home scene's 3D part: a dark, lit showroom with the display bike standing on a round platform, and
// the camera that looks at it.
#pragma once

namespace vq {
class Camera;
class GameObject;
class Transform;
class ShowroomCamera;
}  // namespace vq

namespace vq::content {

struct Showroom {
  Camera* camera = nullptr;
  ShowroomCamera* cameraController = nullptr;
  /// Where the display bike stands (its place and turn).
  Transform* spawnPoint = nullptr;
};

Showroom BuildShowroom();

/// Puts the catalogue's bike of that id (bike 1 for an unknown id) on the spot, for show only: nothing
/// drives it and it makes no sound. The previous display bike (tagged "Player") goes.
GameObject* ShowDisplayBike(Transform* spawnPoint, int bikeId);

}  // namespace vq::content
