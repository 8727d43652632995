// The home scene "Garage": the showroom with the display bike, the home screen over it, the race-choice
// screens, the settings and update panels, and the main menu that runs them, all found through the
// scene's HomeContext.
#include "content/home/ChoiceScreens.h"
#include "content/home/HomePanels.h"
#include "content/home/HomeScreenLayout.h"
#include "content/home/HomeShowroom.h"
#include "content/scenes/Scenes.h"
#include "content/ui/LongLivedControllers.h"
#include "content/ui/UiSprites.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/ChoiceSelectors.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/PanelUpdate.h"
#include "game/frontend/SettingsMenu.h"
#include "game/frontend/ShowroomCamera.h"
#include "game/online/ProfileController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vq::content {
namespace {

/// A click that plays the interface sound, then does what the button is for.
template <class F>
void OnTap(Button* b, const Ref<MainMenu>& menu, F&& f) {
  if (!b) return;
  b->onClick.AddListener([menu, f = std::forward<F>(f)] {
    if (MainMenu* m = menu.get()) {
      m->PlayButtonSound();
      f(*m);
    }
  });
}

/// Loads the stored profile once the catalogue has woken, when no profile client did it before.
class LocalProfileLoad : public Component {
 public:
  void Awake() override {
    if (!ProfileController::instance) ProfileController::LoadLocalProfile();
  }
};

/// Puts the chosen bike on the display spot and its name under it, once the catalogue is awake.
class ShowroomBike : public Component {
 public:
  Ref<Text> nameLabel;
  void Start() override {
    const int id = Prefs::GetInt("SelectedBikeId", 1);
    ShowDisplayBike(transform(), id);
    RacingGameConfig* cfg = RacingGameConfig::instance;
    const BikeConfig* bike = cfg ? cfg->GetBikeConfig(id) : nullptr;
    if (!bike && cfg) bike = cfg->GetBikeConfig(RacingGameConfig::DEFAULT_BIKE_ID);
    if (Text* t = nameLabel.get(); t && bike) t->setText(bike->name);
  }
};

void WireMainView(const HomeScreen& s, const Ref<MainMenu>& menu) {
  OnTap(s.profile, menu, [](MainMenu& m) { m.ShowProfilePanel(); });
  OnTap(s.settings, menu, [](MainMenu& m) { m.ShowSettingPanel(); });
  OnTap(s.coinPlus, menu, [](MainMenu& m) { m.ShowCoinPanel(); });
  OnTap(s.gemPlus, menu, [](MainMenu& m) { m.ShowGemPanel(); });
  OnTap(s.loginReward, menu, [](MainMenu& m) { m.ShowLoginRewardPanel(); });
  OnTap(s.rank, menu, [](MainMenu& m) { m.ShowRankPanel(); });
  OnTap(s.achieve, menu, [](MainMenu& m) { m.ShowAchievePanel(); });
  OnTap(s.garage, menu, [](MainMenu& m) { m.StartEditing(); });
  OnTap(s.endEdit, menu, [](MainMenu& m) { m.EndEditing(); });
  OnTap(s.update, menu, [](MainMenu& m) { m.ShowUpdatePanel(); });
}

void WireChoices(const ChoiceScreens& c, const Ref<MainMenu>& menu, Button* play) {
  GameObject* mode = c.modeSelect->gameObject();
  GameObject* scene = c.sceneSelect->gameObject();
  OnTap(play, menu, [mode](MainMenu&) { MainMenu::SetTrue(mode); });
  OnTap(c.modeBack, menu, [mode](MainMenu&) { MainMenu::SetFalse(mode); });
  OnTap(c.next, menu, [mode, scene](MainMenu&) {
    MainMenu::SetFalse(mode);
    MainMenu::SetTrue(scene);
  });
  OnTap(c.sceneBack, menu, [mode, scene](MainMenu&) {
    MainMenu::SetFalse(scene);
    MainMenu::SetTrue(mode);
  });
  OnTap(c.start, menu, [select = Ref<SingleSceneSelect>(c.sceneSelect)](MainMenu&) {
    if (select) select->StartLevel();
  });
}

MainMenu* BuildHome() {
  RegisterUiSprites();
  // Started here directly (tools, tests): bring the catalogue and the stored profile first.
  if (!RacingGameConfig::instance) GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  GameObject::Create("LocalProfile")->AddComponent<LocalProfileLoad>();
  EnsureLongLivedControllers();

  GameObject* root = GameObject::Create("Home");
  auto* ctx = root->AddComponent<HomeContext>();
  UseGameServices(*ctx);
  Showroom room = BuildShowroom();
  HomeScreen screen = BuildHomeScreen();
  room.spawnPoint->gameObject()->AddComponent<ShowroomBike>()->nameLabel = screen.bikeName;
  BuildGarageViews(screen.carsNode, screen.upgradesNode);
  ChoiceScreens choices = BuildChoiceScreens(screen.panelLayer);
  SettingsPanelParts settings = BuildSettingsPanel(screen.panelLayer);
  UpdatePanelParts update = BuildUpdatePanel(screen.panelLayer);

  auto* menu = root->AddComponent<MainMenu>();
  menu->settingPanel = settings.root;
  menu->panelUpdate = update.root;
  menu->coinPanel = BuildCoinPanel(screen.panelLayer);
  menu->gemPanel = BuildGemPanel(screen.panelLayer);
  menu->profilePanel = BuildProfilePanel(screen.panelLayer);
  menu->rankPanel = BuildRankPanel(screen.panelLayer);
  menu->loginRewardPanel = BuildLoginRewardPanel(screen.panelLayer);
  menu->achievePanel = BuildAchievePanel(screen.panelLayer);
  menu->garageBtn = screen.garage->gameObject();
  menu->endEditBtn = screen.endEdit->gameObject();
  menu->carsNode = screen.carsNode;
  menu->upgradesNode = screen.upgradesNode;
  menu->playButton = screen.play->gameObject();
  menu->buyDressButton = screen.buyDress->gameObject();
  menu->btnUpdate = screen.update->gameObject();
  menu->cameraController = room.cameraController;
  menu->fpsText = screen.fpsText;

  ctx->mainMenu = menu;
  ctx->modeSelect = choices.modeSelect;
  ctx->sceneSelect = choices.sceneSelect;
  ctx->settingsMenu = settings.root->GetComponent<SettingsMenu>();
  ctx->panelUpdate = update.root->GetComponent<PanelUpdate>();
  ctx->showroomCamera = room.camera;

  Ref<MainMenu> ref(menu);
  WireMainView(screen, ref);
  WireChoices(choices, ref, screen.play);
  return menu;
}

void BuildGarage(Scene&) { BuildHome(); }

/// The home scene with one screen open, for looking at it.
class HomePreview : public Component {
 public:
  std::string open;
  void Start() override { StartCoroutine(Open()); }

 private:
  Routine Open() {
    co_await NextFrame{};
    HomeContext* ctx = HomeContext::Of(this);
    MainMenu* menu = ctx ? ctx->mainMenu.get() : nullptr;
    if (!menu) co_return;
    if (open == "mode") MainMenu::SetTrue(ctx->modeSelect->gameObject());
    if (open == "scene" || open == "loading") MainMenu::SetTrue(ctx->sceneSelect->gameObject());
    if (open == "settings") menu->ShowSettingPanel();
    if (open == "update") menu->CheckVersion();
    if (open == "editing") menu->StartEditing();
    if (open == "loading") {
      co_await NextFrame{};
      ctx->sceneSelect->StartLevel();
    }
  }
};

void RegisterPreview(Engine& engine, const char* name, const char* open) {
  engine.RegisterScene(name, [open](Scene&) {
    // A known newer version, never hinted at before, so the update panel has something to say.
    if (std::string(open) == "update") {
      DataPlayer::getInstance()->lastestVersion = "9.9.9";
      Prefs::DeleteKey(MainMenu::UPDATE_HINT_TIME_KEY);
    }
    BuildHome()->gameObject()->AddComponent<HomePreview>()->open = open;
  });
}

}  // namespace

void RegisterHomeScenes(Engine& engine) {
  engine.RegisterScene(HOME_SCENE, BuildGarage);
  RegisterPreview(engine, "GarageModeSelect", "mode");
  RegisterPreview(engine, "GarageSceneSelect", "scene");
  RegisterPreview(engine, "GarageSettings", "settings");
  RegisterPreview(engine, "GarageUpdate", "update");
  RegisterPreview(engine, "GarageEditing", "editing");
  RegisterPreview(engine, "GarageLoading", "loading");
}

}  // namespace vq::content
