// "GarageLab": the garage on its own, with a plain showroom and a small stand-in for the home menu (the
// garage and done buttons, the play button, the buy button of the restyling view, coin and gem counts
// and a coin panel), for trying and testing the garage before and apart from the full home scene.
#include "content/garage/GarageLab.h"

#include "content/garage/GarageViews.h"
#include "content/garage/GarageWidgets.h"
#include "content/scenes/Scenes.h"
#include "content/ui/UiDialogs.h"
#include "content/ui/UiSprites.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/DressShop.h"
#include "game/garage/GarageContext.h"
#include "game/garage/MouseOrbit.h"
#include "game/online/ProfileController.h"
#include "game/race/hud/CurrencyNodes.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"

namespace vq::content {
namespace {

using namespace garage;

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

/// The home menu's garage side, as small as the garage needs it.
class GarageLabMenu : public Component {
 public:
  Ref<GameObject> garageBtn, endEditBtn, carsNode, upgradesNode, coinPanel;
  DressShop shop;

  void Awake() override { ctx_ = GarageContext::Of(this); }
  // BuildLab fills the node fields only after it has added this component, so the hiding is left
  // to Start instead of Awake. The garage and play buttons are not in the list and stay visible.
  void Start() override {
    for (const Ref<GameObject>* hide : {&upgradesNode, &carsNode, &endEditBtn, &shop.buyDressButton, &coinPanel})
      SetActive(*hide, false);
  }
  // Goes from showroom to editing. The garage and done buttons share one screen rectangle, so they
  // are switched as a pair. The notification goes out last, when the nodes are already active and
  // the camera is in editing mode.
  void StartEditing() {
    SetActive(garageBtn, false);
    SetActive(endEditBtn, true);
    SetActive(carsNode, true);
    SetActive(upgradesNode, true);
    if (MouseOrbit* orbit = ctx_ ? ctx_->cameraController.get() : nullptr) orbit->isEditing = true;
    NotificationCenter::getInstance()->Notify(NotificationCenter::GARAGE_OPEN);
  }
  // Reverses StartEditing and also hides the buy button of the restyling view, which the shop may
  // have left showing. BikeSelect ends its own editing before GARAGE_CLOSE is sent, so listeners
  // hear of it after that.
  void EndEditing() {
    SetActive(garageBtn, true);
    SetActive(endEditBtn, false);
    SetActive(carsNode, false);
    SetActive(upgradesNode, false);
    SetActive(shop.buyDressButton, false);
    if (MouseOrbit* orbit = ctx_ ? ctx_->cameraController.get() : nullptr) orbit->isEditing = false;
    if (BikeSelect* select = ctx_ ? ctx_->bikeSelect.get() : nullptr) select->EndEditing();
    NotificationCenter::getInstance()->Notify(NotificationCenter::GARAGE_CLOSE);
  }
  void ShowCoinPanel() { SetActive(coinPanel, true); }
  void CloseCoinPanel() { SetActive(coinPanel, false); }
  void RefreshBuyDressButtons(int id) {
    if (ctx_) shop.RefreshBuyDressButtons(*ctx_, id);
  }
  void TouchBuyDress() {
    if (ctx_) shop.TouchBuyDress(*ctx_);
  }
  void Play() { SceneManager::LoadScene(SINGLE_PLAY_SCENE); }

 private:
  Ref<GarageContext> ctx_;
};

/// The garage's calls on the menu, while the menu lives.
class LabMenuLink : public GarageMenu {
 public:
  // Holds the menu by Ref, not by plain pointer: the context owns this link, and a call that comes
  // after the menu is destroyed finds null and does nothing.
  explicit LabMenuLink(Ref<GarageLabMenu> m) : menu_(m) {}
  void StartEditing() override {
    if (GarageLabMenu* m = menu_.get()) m->StartEditing();
  }
  void ShowPlayButton(bool shown) override {
    if (GarageLabMenu* m = menu_.get()) SetActive(m->shop.playButton, shown);
  }
  void ShowCoinPanel() override {
    if (GarageLabMenu* m = menu_.get()) m->ShowCoinPanel();
  }
  void RefreshBuyDressButtons(int dressId) override {
    if (GarageLabMenu* m = menu_.get()) m->RefreshBuyDressButtons(dressId);
  }

 private:
  Ref<GarageLabMenu> menu_;
};

// Loads the local profile only when no ProfileController instance exists, so one that is already
// there is kept. BuildLab creates this ahead of the garage objects.
class LocalProfileLoad : public Component {
 public:
  void Awake() override {
    if (!ProfileController::instance) ProfileController::LoadLocalProfile();
  }
};

template <class F>
void OnTap(Button* b, const Ref<GarageLabMenu>& menu, F f) {
  // The listener keeps its own copies of the Ref and the action, so it can outlive this call; a
  // tap after the menu is gone finds null and is dropped.
  b->onClick.AddListener([menu, f] {
    if (GarageLabMenu* m = menu.get()) f(*m);
  });
}

void Solid(const std::string& name, const MeshBuilder& mb) {
  AddMeshRenderer(GameObject::Create(name), mb.Build(name), std::make_shared<Material>(name));
}

/// A lit floor with a turntable, and the camera that circles it; returns the display bike's spot.
Transform* Showroom(MouseOrbit*& orbit) {
  RenderSettings& rs = RenderSettings::current();
  // The render settings are shared state, so they are reset first; values set earlier, beyond
  // those assigned below, would otherwise carry over.
  rs.Reset();
  rs.skybox = nullptr;
  rs.ambientSkyColor = Color::Hex(0x6b7890);
  rs.ambientGroundColor = Color::Hex(0x23262e);
  rs.fog = false;
  MeshBuilder floor;
  floor.AddPlane(80, 80, Color::Hex(0x1a202b));
  Solid("Floor", floor);
  MeshBuilder stage;
  stage.AddCylinder({0, 0, 0}, 5.4f, 0.3f, 48, Color::Hex(0x2a3342));
  Solid("Turntable", stage);
  GameObject* key = GameObject::Create("KeyLight");
  key->transform()->setRotation(Quaternion::Euler(48, 205, 0));
  auto* sun = key->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->intensity = 1.0f;
  sun->shadows = LightShadows::Soft;
  GameObject* fill = GameObject::Create("FillLight");
  fill->transform()->setRotation(Quaternion::Euler(20, 40, 0));
  auto* f = fill->AddComponent<Light>();
  f->type = LightType::Directional;
  f->intensity = 0.45f;
  f->color = Color::Hex(0x9cc4ff);

  GameObject* spot = GameObject::Create("BikeSpawnPoint");
  // The 0.3 repeats the value given to the turntable's cylinder; change the two together to keep
  // the bike on its surface.
  spot->transform()->setPosition({0, 0.3f, 0});
  spot->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  // The aim point is a child of the spot and moves with it: 0.3 plus 1.2 puts it at a height of
  // 1.5, so the camera circles the bike's body and not its wheels.
  GameObject* aim = GameObject::Create("OrbitTarget", spot->transform());
  aim->transform()->setLocalPosition({0, 1.2f, 0});

  GameObject* cam = GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  cam->transform()->setRotation(Quaternion::Euler(12, 215, 0));
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 40;
  c->nearClipPlane = 0.2f;
  c->farClipPlane = 150;
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = Color::Hex(0x0b0f16);
  cam->AddComponent<AudioListener>();
  orbit = cam->AddComponent<MouseOrbit>();
  orbit->target = aim->transform();
  orbit->distance = 10.5f;
  orbit->yMinLimit = 2;
  orbit->yMaxLimit = 40;
  return spot->transform();
}

Button* Wide(Transform* parent, const std::string& name, const std::string& caption, Color face, Vector2 anchor, Vector2 pos,
             Vector2 size) {
  Button* b = MakeButton(parent, name, caption, face, size);
  // The anchor is passed a second time as the pivot, so pos is measured corner to corner: {1, 0}
  // with {-28, 28} keeps the button's lower right corner 28 units in from the screen's.
  Place(b->gameObject(), anchor, pos, size, anchor);
  return b;
}

void Counter(Transform* parent, const std::string& name, const char* icon, float x, bool coins) {
  Image* pill = MakePanel(parent, name, Color::Hex(0x0F172A, 0.85f));
  // The pivot is the top right corner and a pill is 220 wide. Gems at x -20 cover -240 to -20,
  // coins at -256 cover -476 to -256, which leaves a gap of 16.
  Place(pill->gameObject(), {1, 1}, {x, -24}, {220, 56}, {1, 1});
  Image* i = MakeImage(pill->transform(), "Icon", Color::white(), icon);
  Place(i->gameObject(), {0, 0.5f}, {10, 0}, {40, 40}, {0, 0.5f});
  Text* value = MakeText(pill->transform(), "Value", "0", 28, palette::text, TextAnchor::MiddleRight);
  value->setFontStyle(FontStyle::Bold);
  Place(value->gameObject(), {1, 0.5f}, {-16, 1}, {150, 44}, {1, 0.5f});
  if (coins) pill->gameObject()->AddComponent<CoinNode>()->label = value;
  else pill->gameObject()->AddComponent<GemNode>()->label = value;
}

// A dimmed full-screen image that holds the sheet. BuildLab creates it as the last child of the
// screen, so it draws over the other controls; the menu's Start hides it until ShowCoinPanel.
GameObject* CoinPanel(Transform* parent, const Ref<GarageLabMenu>& menu) {
  Image* dim = MakeImage(parent, "CoinPanel", palette::dim);
  Fill(dim->gameObject());
  Image* sheet = MakePanel(dim->transform(), "Sheet", palette::panel);
  Place(sheet->gameObject(), {0.5f, 0.5f}, {0, 0}, {560, 300});
  Text* title = MakeText(sheet->transform(), "Title", "GET COINS", 36, palette::accent);
  title->setFontStyle(FontStyle::Bold);
  Place(title->gameObject(), {0.5f, 1}, {0, -30}, {480, 50}, {0.5f, 1});
  MakeText(sheet->transform(), "Text", "Win races to earn more coins.", 26);
  Button* close = Wide(sheet->transform(), "CloseCoinPanel", "OK", palette::confirm, {0.5f, 0}, {0, 28}, {200, 66});
  OnTap(close, menu, [](GarageLabMenu& m) { m.CloseCoinPanel(); });
  return dim->gameObject();
}

// Order matters here: config, profile and controllers come first, then the context and showroom,
// then the canvas and menu. BuildGarageViews runs last, because it needs the nodes, the spot and
// the orbit made before it.
void BuildLab(Scene&) {
  RegisterUiSprites();
  // An instance that already exists is reused, so loading the lab again does not add a second one
  // beside it.
  if (!RacingGameConfig::instance) GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  GameObject::Create("LocalProfile")->AddComponent<LocalProfileLoad>();
  EnsureUIController();
  EnsureSoundController();
  // Time scale is global, so a value left by an earlier scene would also slow or stop the garage.
  Time::setTimeScale(1);

  GameObject* root = GameObject::Create("GarageLab");
  auto* ctx = root->AddComponent<GarageContext>();
  UseGameServices(*ctx);
  MouseOrbit* orbit = nullptr;
  Transform* spot = Showroom(orbit);

  Canvas* canvas = CreateCanvas("GarageCanvas");
  Transform* screen = canvas->transform();
  // Created first so that it lies beneath the later controls: a drag turns the camera only where
  // no control above takes the pointer.
  GameObject* dragLayer = CreateUIObject("DragLayer", screen);
  Fill(dragLayer);
  Counter(screen, "Gems", "UI/icon_gem", -20, false);
  Counter(screen, "Coins", "UI/icon_coin", -256, true);
  Text* name = MakeText(screen, "BikeName", "", 40, palette::text);
  name->setFontStyle(FontStyle::Bold);
  Place(name->gameObject(), {0.5f, 1}, {0, -40}, {520, 56}, {0.5f, 1});
  // Both layers are created before the menu's buttons. The builder stretches them over the whole
  // screen, and later siblings draw on top, so the buttons stay in front.
  GameObject* cars = CreateUIObject("CarsNode", screen);
  GameObject* ups = CreateUIObject("UpgradesNode", screen);

  auto* menu = root->AddComponent<GarageLabMenu>();
  Ref<GarageLabMenu> menuRef(menu);
  ctx->menu.Own(std::make_unique<LabMenuLink>(menuRef));
  Button* garageBtn = Wide(screen, "GarageButton", "GARAGE", kCardEdge, {0, 0}, {28, 28}, {260, 96});
  Button* doneBtn = Wide(screen, "EndEditButton", "DONE", kCardEdge, {0, 0}, {28, 28}, {260, 96});
  Button* play = Wide(screen, "PlayButton", "PLAY", palette::accent, {1, 0}, {-28, 28}, {340, 116});
  // Stands above the play button: that one ends at 28 + 116 = 144, so 164 leaves 20 between them.
  // The built-in caption is hidden because a gem and the price take its place.
  Button* buyDress = Wide(screen, "BuyDressButton", "", kGood, {1, 0}, {-28, 164}, {200, 80});
  buyDress->transform()->Find("Text")->gameObject()->SetActive(false);
  Image* gem = MakeImage(buyDress->transform(), "Gem", Color::white(), "UI/icon_gem");
  gem->raycastTarget = false;
  Place(gem->gameObject(), {0, 0.5f}, {30, 2}, {44, 44}, {0, 0.5f});
  Text* price = MakeText(buyDress->transform(), "Price", std::to_string(DressShop::PRICE), 36, palette::text);
  price->setFontStyle(FontStyle::Bold);
  Place(price->gameObject(), {0, 0.5f}, {84, 2}, {90, 50}, {0, 0.5f});
  menu->garageBtn = garageBtn->gameObject();
  menu->endEditBtn = doneBtn->gameObject();
  menu->carsNode = cars;
  menu->upgradesNode = ups;
  menu->shop.playButton = play->gameObject();
  menu->shop.buyDressButton = buyDress->gameObject();
  menu->coinPanel = CoinPanel(screen, menuRef);
  OnTap(garageBtn, menuRef, [](GarageLabMenu& m) { m.StartEditing(); });
  OnTap(doneBtn, menuRef, [](GarageLabMenu& m) { m.EndEditing(); });
  OnTap(play, menuRef, [](GarageLabMenu& m) { m.Play(); });
  OnTap(buyDress, menuRef, [](GarageLabMenu& m) { m.TouchBuyDress(); });

  // slots.buyDressButton stays null, so the builder leaves the buy button where it was placed
  // above. The root serves as host because it is not among the nodes the menu hides.
  GarageSlots slots;
  slots.carsNode = cars;
  slots.upgradesNode = ups;
  slots.host = root;
  slots.spawnPoint = spot;
  slots.dragLayer = dragLayer->transform();
  slots.orbit = orbit;
  slots.bikeName = name;
  BuildGarageViews(*ctx, slots);
}

}  // namespace

void RegisterGarageLab(Engine& engine) {
  engine.RegisterScene(GARAGE_LAB_SCENE, BuildLab);
  // The same with the editing view open, for looking at it.
  engine.RegisterScene(std::string(GARAGE_LAB_SCENE) + "Editing", [](Scene& s) {
    BuildLab(s);
    class OpenEditing : public Component {
     public:
      // StartEditing must come after the menu's own Start, which would hide the nodes again. This
      // object is therefore made after BuildLab and acts in its own Start.
      void Start() override {
        if (auto* m = FindObjectOfType<GarageLabMenu>()) m->StartEditing();
      }
    };
    GameObject::Create("OpenEditing")->AddComponent<OpenEditing>();
  });
}

}  // namespace vq::content
