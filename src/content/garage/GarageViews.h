// The garage's editing view and its controllers, built into the two nodes the home menu shows and hides
// (carsNode: the bike list, the buy button and lock, the restyling tabs and lists; upgradesNode: the
// five upgrade rows), plus the drag area that turns the showroom camera. The builder fills the home
// context's garage slots.
#pragma once

namespace vq {
class BikeDecalGroups;
class BikeDecors;
class BikeSelect;
class Button;
class GameObject;
class HomeContext;
class MouseOrbit;
class Text;
class Transform;
}  // namespace vq

namespace vq::content {

struct GarageSlots {
  /// Toggled by the menu's editing view; the builder lays them out afresh.
  GameObject* carsNode = nullptr;
  GameObject* upgradesNode = nullptr;
  /// Where the controllers live (always active while the scene runs).
  GameObject* host = nullptr;
  /// Place and turn of the display bike.
  Transform* spawnPoint = nullptr;
  /// Under the screen's other controls: a drag here turns the camera.
  Transform* dragLayer = nullptr;
  MouseOrbit* orbit = nullptr;
  /// The chosen bike's name, when the screen shows one (placed above the bike list).
  Text* bikeName = nullptr;
  /// The menu's buy button of the restyling view (placed beside the item lists).
  GameObject* buyDressButton = nullptr;
};

struct GarageViews {
  BikeSelect* bikeSelect = nullptr;
  BikeDecors* decors = nullptr;
  BikeDecalGroups* decalGroups = nullptr;
  Button* prev = nullptr;
  Button* next = nullptr;
  Button* buyBike = nullptr;
  GameObject* dragArea = nullptr;
};

GarageViews BuildGarageViews(HomeContext& ctx, const GarageSlots& slots);

}  // namespace vq::content
