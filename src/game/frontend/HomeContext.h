// The home scene's context: where the parts of the home scene find each other (the main menu, the
// race-choice screens, the settings and update panels, the showroom camera) and the services they
// call outside the scene. The scene builder puts it on a root object of its own and fills it; a part
// looks it up once, in Awake. The panels of the profile, achievements and the coin and gem offers get
// their slots here when they are built.
#pragma once
#include "game/common/SceneContext.h"
#include "game/common/Service.h"
#include "game/frontend/HomeServices.h"
#include "game/frontend/OfferServices.h"
#include "game/garage/GarageServices.h"
#include "platform/core/Object.h"

namespace vq {

class MainMenu;
class SingleModeSelect;
class SingleSceneSelect;
class SettingsMenu;
class PanelUpdate;
class Camera;
class ProfilePanel;
class AchieveLayerManager;
class CurrencyPanel;
class BikeSelect;
class BikeDecors;
class BikeDecalGroups;
class MouseOrbit;

class HomeContext : public SceneContext {
 public:
  /// The home context of the scene obj (or the component's object) belongs to; null elsewhere.
  static HomeContext* Of(const GameObject* obj) { return Find<HomeContext>(obj); }
  static HomeContext* Of(const Component* c) { return Find<HomeContext>(c); }

  // The scene's main parts.
  Ref<MainMenu> mainMenu;
  Ref<SingleModeSelect> modeSelect;
  Ref<SingleSceneSelect> sceneSelect;
  Ref<SettingsMenu> settingsMenu;
  Ref<PanelUpdate> panelUpdate;
  Ref<Camera> showroomCamera;
  Ref<ProfilePanel> profilePanel;
  Ref<AchieveLayerManager> achievePanel;
  Ref<CurrencyPanel> coinPanel;
  Ref<CurrencyPanel> gemPanel;
  // The garage: the bike selector, the restyling view and its decal pages, the camera's orbit.
  Ref<BikeSelect> bikeSelect;
  Ref<BikeDecors> bikeDecors;
  Ref<BikeDecalGroups> decalGroups;
  Ref<MouseOrbit> cameraController;

  // The services the home screens call; an empty one means they go on without that system.
  Service<HomePlayer> player;
  Service<HomeSounds> sounds;
  Service<HomeDialogs> dialogs;
  Service<HomeAds> ads;
  Service<HomeAnalytics> analytics;
  Service<HomeQuality> quality;
  Service<HomePlatform> platform;
  /// What the coin and gem offers, the profile and the achievements call.
  OfferServices offers;
  /// Ownership, levels, balances, what each bike owns and wears, and the purchases.
  Service<GarageStore> garageStore;

  /// The player's level (1 without a player record).
  int PlayerLevel() const;
  /// The interface click, when the sound controller runs.
  void PlayButton() const;
  /// The update reminder with the announced version.
  void UpdateRemind(const std::string& name) const;
};

/// The service in a slot of a context found before; null without the context or the service.
template <class I>
I* ServiceOf(const Ref<HomeContext>& ctx, Service<I> HomeContext::*slot) {
  HomeContext* c = ctx.get();
  return c ? (c->*slot).get() : nullptr;
}

}  // namespace vq
