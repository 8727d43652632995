// The home scene's context, on the scene's root: handles to the scene's main screens and the services
// they call. The scene builder makes it first; each screen looks it up once when it wakes. A test makes
// one with fake services instead.
#pragma once
#include <memory>

#include "game/frontend/HomeServices.h"
#include "platform/core/Component.h"

namespace vq {

class MainMenu;
class SingleModeSelect;
class SingleSceneSelect;
class SettingsMenu;
class PanelUpdate;
class Camera;

class HomeContext : public Component {
 public:
  /// The context on go or one of its parents, else the one in go's scene; null when there is none.
  static HomeContext* Of(const GameObject* go);
  static HomeContext* Of(const Component* c) { return c ? Of(c->gameObject()) : nullptr; }

  /// The services in use: the game's own unless a test replaced them.
  HomeServices& services();
  void UseServices(std::unique_ptr<HomeServices> s) { services_ = std::move(s); }

  // The scene's screens, set by the scene builder.
  Ref<MainMenu> mainMenu;
  Ref<SingleModeSelect> modeSelect;
  Ref<SingleSceneSelect> sceneSelect;
  Ref<SettingsMenu> settingsMenu;
  Ref<PanelUpdate> panelUpdate;
  Ref<Camera> showroomCamera;

 private:
  std::unique_ptr<HomeServices> services_;
};

/// The services of a context found before, or a shared do-nothing set when there was none.
HomeServices& ServicesOf(const Ref<HomeContext>& ctx);

}  // namespace vq
