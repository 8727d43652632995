// Where the garage's parts find each other (the bike selector, the customisation views, the decal pages
// and the showroom camera) and the services they call: the stores, the dialogs and the home menu around
// them. The scene builder puts it on a root object and fills it; each part looks it up once, in Awake,
// and claims its empty slot.
#pragma once
#include "game/common/SceneContext.h"
#include "game/common/Service.h"
#include "game/garage/GarageServices.h"

namespace vq {

class BikeSelect;
class BikeDecors;
class BikeDecalGroups;
class MouseOrbit;

class GarageContext : public SceneContext {
 public:
  static GarageContext* Of(const GameObject* obj) { return Find<GarageContext>(obj); }
  static GarageContext* Of(const Component* c) { return Find<GarageContext>(c); }

  Ref<BikeSelect> bikeSelect;
  Ref<BikeDecors> bikeDecors;
  Ref<BikeDecalGroups> decalGroups;
  Ref<MouseOrbit> cameraController;

  Service<GarageStore> store;
  Service<GarageDialogs> dialogs;
  Service<GarageMenu> menu;
};

/// The stores, dialogs and sound as the running game has them; the menu is the scene's to set.
void UseGameServices(GarageContext& ctx);

}  // namespace vq
