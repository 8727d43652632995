// The home scene "Garage": the showroom with the display bike, the home screen over it, the garage's
// editing view, the race-choice screens, the settings, update, leaderboard and daily-reward panels, and
// the main menu that runs them, all found through the scene's HomeContext.
#include "content/garage/GarageViews.h"
#include "content/home/ChoiceScreens.h"
#include "content/home/HomePanels.h"
#include "content/home/HomeScreenLayout.h"
#include "content/home/HomeShowroom.h"
#include "content/online/OnlinePanels.h"
#include "content/online/OnlineServices.h"
#include "content/scenes/Scenes.h"
#include "content/ui/LongLivedControllers.h"
#include "content/ui/UiFactory.h"
#include "content/ui/HomeSprites.h"
#include "content/ui/UiSprites.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataShop.h"
#include "game/frontend/AchieveLayerManager.h"
#include "game/frontend/ChoiceSelectors.h"
#include "game/frontend/CurrencyPanel.h"
#include "game/garage/GarageAutopilot.h"
#include "game/garage/MouseOrbit.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/PanelUpdate.h"
#include "game/frontend/ProfilePanel.h"
#include "game/frontend/SettingsMenu.h"
#include "game/online/ProfileController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace vq::content {
namespace {

/// A click that plays the interface sound, then does what the button is for.
template <class F>
void OnTap(Button* b, const Ref<MainMenu>& menu, F&& f) {
  // A layout may leave a button out; its wiring is then skipped.
  if (!b) return;
  // The handler keeps its own copy of the Ref and looks the menu up at each click, so a click
  // after the menu is gone does nothing. The handler is not mutable, so f is called as const: a
  // lambda marked mutable would not compile here.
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
  // The test keeps the stored profile from being loaded again over one that a profile client
  // already looks after.
  void Awake() override {
    if (!ProfileController::instance) ProfileController::LoadLocalProfile();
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
  OnTap(s.buyDress, menu, [](MainMenu& m) { m.TouchBuyDress(); });
}

// Play opens the mode screen, next swaps it for the scene screen, and the back buttons undo one
// step each. Every swap hides one screen before showing the other, so the two are not open
// together. The handlers hold both screens as plain pointers, so the screens must live as long as
// these buttons.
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
  // The selector is held as a Ref and tested at the click, since it is called here and not merely
  // switched on or off.
  OnTap(c.start, menu, [select = Ref<SingleSceneSelect>(c.sceneSelect)](MainMenu&) {
    if (select) select->StartLevel();
  });
}

/// The count of achievements with a stage to claim, on the achievements button.
void AddAchieveBadge(Button* button) {
  Image* badge = MakeImage(button->transform(), "Badge", Color::Hex(0xEF4444), SPRITE_CIRCLE);
  badge->raycastTarget = false;
  Place(badge->gameObject(), {1, 1}, {8, 8}, {40, 40}, {1, 1});
  Text* num = MakeText(badge->transform(), "Num", "0", 24, Color::white());
  num->setFontStyle(FontStyle::Bold);
  num->rectTransform()->StretchToParent();
  // The component sits on the button and not on the badge, so it stays on an active object while
  // the badge it controls is hidden.
  auto* b = button->gameObject()->AddComponent<ButtonAchieve>();
  b->numNode = badge->gameObject();
  b->numText = num;
  // Hidden from the start, so the placeholder "0" does not show before there is a count.
  badge->gameObject()->SetActive(false);
}

// Builds the whole home scene and returns its menu, whose object also carries the HomeContext; the
// previews and the autopilot add their component to that same object. The parts are built first,
// then the references between them are filled in, and the buttons are wired last, when everything
// they act on exists.
MainMenu* BuildHome() {
  RegisterUiSprites();
  RegisterHomeSprites();
  // Started here directly (tools, tests): bring the catalogue and the stored profile first.
  if (!RacingGameConfig::instance) GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  GameObject::Create("LocalProfile")->AddComponent<LocalProfileLoad>();
  // The boot scene makes these two calls as well, so both must cope with being called again when
  // home opens after it.
  EnsureLongLivedControllers();
  CreateOnlineServices();

  GameObject* root = GameObject::Create("Home");
  auto* ctx = root->AddComponent<HomeContext>();
  UseGameServices(*ctx);
  Showroom room = BuildShowroom();
  HomeScreen screen = BuildHomeScreen();
  ChoiceScreens choices = BuildChoiceScreens(screen.panelLayer);
  SettingsPanelParts settings = BuildSettingsPanel(screen.panelLayer);
  UpdatePanelParts update = BuildUpdatePanel(screen.panelLayer);

  auto* menu = root->AddComponent<MainMenu>();
  menu->settingPanel = settings.root;
  menu->panelUpdate = update.root;
  menu->coinPanel = BuildCoinPanel(screen.panelLayer);
  menu->gemPanel = BuildGemPanel(screen.panelLayer);
  menu->profilePanel = BuildProfilePanel(screen.panelLayer);
  menu->rankPanel = BuildHomeRankPanel(screen.panelLayer);
  menu->loginRewardPanel = BuildLoginRewardPanel(screen.panelLayer);
  // The daily rewards open by themselves once one can be claimed, on the home screen itself: not over
  // another panel, a choice screen or the garage's editing view.
  OpenLoginRewardWhenDue(menu->loginRewardPanel.get(), [layer = Ref<Transform>(screen.panelLayer), m = Ref<MainMenu>(menu)] {
    // The editing view needs its own test because it is not one of the panels under the layer. The
    // first test answers no once the layer or the menu has been destroyed, so the condition may
    // outlive the scene.
    if (!layer || !m || m->isEditing()) return false;
    // The panels and both choice screens are built on this layer, the daily rewards included, so
    // the answer is also no while the rewards are already open. A new panel has to be put on the
    // same layer to hold them back.
    for (Transform* panel : layer->children())
      if (panel->gameObject()->activeSelf()) return false;
    return true;
  });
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
  // The garage's selector lives on the menu's object, where the menu looks for it.
  GarageSlots garage;
  garage.carsNode = screen.carsNode;
  garage.upgradesNode = screen.upgradesNode;
  garage.host = root;
  garage.spawnPoint = room.spawnPoint;
  garage.dragLayer = screen.mainView->transform();
  garage.orbit = room.cameraController;
  garage.bikeName = screen.bikeName;
  garage.buyDressButton = screen.buyDress->gameObject();
  // The garage shares the nodes, the camera controller and the buy button with the menu above, so
  // both must be given the same objects.
  BuildGarageViews(*ctx, garage);

  ctx->mainMenu = menu;
  ctx->modeSelect = choices.modeSelect;
  ctx->sceneSelect = choices.sceneSelect;
  // The component is looked up on the root the builder returned, so SettingsMenu must sit on that
  // very object. The same holds for the other panels looked up below.
  ctx->settingsMenu = settings.root->GetComponent<SettingsMenu>();
  ctx->panelUpdate = update.root->GetComponent<PanelUpdate>();
  ctx->showroomCamera = room.camera;
  ctx->profilePanel = menu->profilePanel->GetComponent<ProfilePanel>();
  ctx->achievePanel = menu->achievePanel->GetComponent<AchieveLayerManager>();
  ctx->coinPanel = menu->coinPanel->GetComponent<CurrencyPanel>();
  ctx->gemPanel = menu->gemPanel->GetComponent<CurrencyPanel>();
  AddAchieveBadge(screen.achieve);

  // One Ref serves all the handlers; each takes a copy, so this local may go out of scope.
  Ref<MainMenu> ref(menu);
  WireMainView(screen, ref);
  WireChoices(choices, ref, screen.play);
  return menu;
}

void BuildGarage(Scene&) { BuildHome(); }

/// Gives a new record something to show: gems, a bought avatar, achievements reached, claimed and
/// finished. A record that has played already is left as it is.
void SeedPreviewRecord() {
  DataPlayer* player = DataPlayer::getInstance();
  DataAchieve* achieve = DataAchieve::getInstance();
  // Either some experience or some gems marks a record as played, and nothing at all is then
  // changed.
  if (player->getExp() > 0 || player->getNumGem() > 0) return;
  player->AddGem(120, BookingEventType::WATCH_AD, "");
  // Bought before it is put on, so the avatar in use is one the record owns.
  DataShop::BuyAvatar(9);
  player->setAvatar(9);
  achieve->Post(AchieveType::BUY_BIKE, 2);
  achieve->Post(AchieveType::BUY_UPGRADE, 300);
  // Progress is posted before the claims, because a stage has to be reached before it can be
  // claimed. The loop claims stages 0 to 4 in rising order.
  for (int i = 0; i < 5; ++i) DataShop::ClaimAchieve(AchieveType::BUY_UPGRADE, i);
  achieve->Post(AchieveType::SINGLE_ENDLESS, 3400);
  // Stages 0 and 1 alone are claimed here, which leaves this achievement in a different state from
  // the one above.
  for (int i = 0; i < 2; ++i) DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, i);
  achieve->Post(AchieveType::SINGLE_ENDLESS_TOTAL, 26000);
  achieve->Post(AchieveType::SINGLE_DISTANCE, 290);
}

/// The home scene with one screen open, for looking at it.
class HomePreview : public Component {
 public:
  // Which screen to open, by the names tested in Open. A name that matches none of them leaves the
  // plain home screen.
  std::string open;
  void Start() override { StartCoroutine(Open()); }

 private:
  Routine Open() {
    // Waiting a frame gives the scene's other components a chance to start before a screen is
    // opened.
    co_await NextFrame{};
    HomeContext* ctx = HomeContext::Of(this);
    MainMenu* menu = ctx ? ctx->mainMenu.get() : nullptr;
    if (!menu) co_return;
    // The record is filled before the panels open below, so they open on the seeded values. The
    // remaining previews leave the record alone.
    if (open == "profile" || open == "achievements" || open == "nickname" || open == "invalid") SeedPreviewRecord();
    if (open == "mode") MainMenu::SetTrue(ctx->modeSelect->gameObject());
    // The loading preview needs the scene screen open first; the level itself is started at the
    // end of this routine.
    if (open == "scene" || open == "loading") MainMenu::SetTrue(ctx->sceneSelect->gameObject());
    if (open == "settings") menu->ShowSettingPanel();
    // Goes through the version check and not straight to the panel, so the preview depends on the
    // newer version and the deleted hint time prepared in RegisterPreview.
    if (open == "update") menu->CheckVersion();
    if (open == "editing") menu->StartEditing();
    if (open == "rank") menu->ShowRankPanel();
    if (open == "daily") menu->ShowLoginRewardPanel();
    if (open == "profile" || open == "nickname" || open == "invalid") menu->ShowProfilePanel();
    if (open == "achievements") menu->ShowAchievePanel();
    if (open == "coins") menu->ShowCoinPanel();
    if (open == "gems") menu->ShowGemPanel();
    // The profile panel was opened above; it gets one frame before its nickname editor is opened
    // on top.
    if (open == "nickname" || open == "invalid") {
      co_await NextFrame{};
      ProfilePanel* profile = ctx->profilePanel.get();
      // The panel is looked up after the wait, as it may have gone in the meantime.
      if (!profile) co_return;
      profile->TouchChangeNickname();
      if (open == "invalid") {
        // Six characters with the outer spaces but two without them, so the check on confirming
        // meets both padding and a very short name.
        if (InputField* in = profile->sceneRefs.inputNickname.get()) in->setText("  Jo  ");
        profile->ConfirmChangeNickname();
      }
    }
    if (open == "loading") {
      // Another frame passes with the scene screen open before the level starts, as it would after
      // a player's tap.
      co_await NextFrame{};
      ctx->sceneSelect->StartLevel();
    }
  }
};

// The scene builder keeps the pointer open and reads it when the scene is built, so pass a string
// literal or other text that lives as long as the engine. It is turned into a std::string for the
// comparison, since comparing the pointers would compare addresses and not text.
void RegisterPreview(Engine& engine, const char* name, const char* open) {
  engine.RegisterScene(name, [open](Scene&) {
    // A known newer version, never hinted at before, so the update panel has something to say.
    if (std::string(open) == "update") {
      DataPlayer::getInstance()->lastestVersion = "9.9.9";
      Prefs::DeleteKey(MainMenu::UPDATE_HINT_TIME_KEY);
    }
    // The preview goes on the menu's object, where HomeContext::Of can find the context. Its
    // screen name is set here, before its coroutine has reached the tests.
    BuildHome()->gameObject()->AddComponent<HomePreview>()->open = open;
  });
}

}  // namespace

// All these scenes run the same BuildHome and differ in the component added afterwards, so a
// change to the home screen shows up in the previews too. The second argument of RegisterPreview
// must match a name tested in HomePreview::Open.
void RegisterHomeScenes(Engine& engine) {
  engine.RegisterScene(HOME_SCENE, BuildGarage);
  // The garage shopping by itself, for drills.
  engine.RegisterScene("GarageAutoplay", [](Scene&) { BuildHome()->gameObject()->AddComponent<GarageAutopilot>(); });
  RegisterPreview(engine, "GarageModeSelect", "mode");
  RegisterPreview(engine, "GarageSceneSelect", "scene");
  RegisterPreview(engine, "GarageSettings", "settings");
  RegisterPreview(engine, "GarageUpdate", "update");
  RegisterPreview(engine, "GarageEditing", "editing");
  RegisterPreview(engine, "GarageLoading", "loading");
  RegisterPreview(engine, "GarageRank", "rank");
  RegisterPreview(engine, "GarageDailyReward", "daily");
  RegisterPreview(engine, "GarageProfile", "profile");
  RegisterPreview(engine, "GarageNickname", "nickname");
  RegisterPreview(engine, "GarageNicknameInvalid", "invalid");
  RegisterPreview(engine, "GarageAchievements", "achievements");
  RegisterPreview(engine, "GarageCoins", "coins");
  RegisterPreview(engine, "GarageGems", "gems");
}

}  // namespace vq::content
