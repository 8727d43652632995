// The home scene's 3D part: a dark, lit showroom with the display bike's spot on a round platform, and
// the camera that circles it (the garage's selector puts the bike there).
#pragma once

namespace vq {
class Camera;
class GameObject;
class Transform;
class MouseOrbit;
}  // namespace vq

namespace vq::content {

struct Showroom {
  Camera* camera = nullptr;
  MouseOrbit* cameraController = nullptr;
  /// Where the display bike stands (its place and turn).
  Transform* spawnPoint = nullptr;
};

Showroom BuildShowroom();

}  // namespace vq::content
