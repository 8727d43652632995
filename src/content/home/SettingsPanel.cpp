/*
 * Builds the settings and update panels, both returned hidden together with the buttons their
 * callers may need. The layout code neither reads nor saves a setting: it creates the controls and
 * hands them to components on the panel's root, which do the work. The steering buttons are the
 * exception, each carrying its own component. Small row helpers place the controls, and in both
 * the choice rows and the steering row the order of the labels carries meaning.
 */
#include "content/home/HomePanels.h"
#include "content/home/HomeWidgets.h"
#include "content/ui/HomeSprites.h"
#include "content/ui/UiSprites.h"
#include "game/frontend/PanelUpdate.h"
#include "game/frontend/Settings.h"
#include "game/frontend/SettingsMenu.h"
#include "game/ui/NavigationScope.h"
#include "game/ui/OptionChoice.h"
#include "platform/core/GameObject.h"

namespace vq::content {
namespace {

using namespace home;

/// One segment of a choice row: a card whose accent fill shows while it is the chosen one.
Toggle* Segment(Transform* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size) {
  Image* bg = MakeImage(parent, name, kCard, SPRITE_BUTTON);
  bg->setType(Image::Type::Sliced);
  GameObject* go = bg->gameObject();
  Place(go, {0, 1}, pos, size, {0, 1});
  // The fill is made before the label, so the label is drawn over it. It ignores pointer hits,
  // leaving them to the card behind.
  Image* on = MakeImage(go->transform(), "On", palette::accent, SPRITE_BUTTON);
  on->setType(Image::Type::Sliced);
  on->raycastTarget = false;
  on->rectTransform()->StretchToParent();
  Text* t = MakeText(go->transform(), "Label", label, 24, palette::text);
  t->setFontStyle(FontStyle::Bold);
  t->rectTransform()->StretchToParent();
  auto* toggle = go->AddComponent<Toggle>();
  toggle->targetGraphic = bg;
  // The toggle shows this graphic while it is on, and targetGraphic stays the card, so the card
  // remains visible in either state.
  toggle->graphic = on;
  return toggle;
}

// The options are stored in the order of the labels, so reordering the labels changes which option
// each position stands for. At least one label is needed: with none, size() - 1 wraps round and
// the division is by zero.
OptionChoice* ChoiceRow(Transform* parent, const std::string& name, const std::vector<std::string>& labels, Vector2 pos,
                        float width) {
  GameObject* row = CreateUIObject(name, parent);
  Place(row, {0, 1}, pos, {width, 64}, {0, 1});
  auto* choice = row->AddComponent<OptionChoice>();
  // The gaps of 10 are taken off before sharing out the width. For 440, two labels get 215 each,
  // at x = 0 and 225; three get 140 each, at 0, 150 and 300.
  const float w = (width - 10.0f * static_cast<float>(labels.size() - 1)) / static_cast<float>(labels.size());
  float x = 0;
  for (const std::string& l : labels) {
    choice->options.emplace_back(Segment(row->transform(), name + "_" + l, l, {x, 0}, {w, 64}));
    x += w + 10;
  }
  return choice;
}

// y is the top of the label line, measured down from the panel's top and so negative. The slider
// starts 52 lower, leaving 8 under the 44 high label, and the row is 82 high in all. The x
// positions are fixed to the right-hand column.
Slider* VolumeRow(Transform* parent, const std::string& name, const std::string& icon, const std::string& label, float y) {
  Image* img = MakeImage(parent, name + "Icon", palette::muted, icon);
  img->raycastTarget = false;
  Place(img->gameObject(), {0, 1}, {540, y}, {44, 44}, {0, 1});
  Text* t = MakeText(parent, name + "Label", label, 24, palette::text, TextAnchor::MiddleLeft);
  t->setFontStyle(FontStyle::Bold);
  Place(t->gameObject(), {0, 1}, {596, y}, {200, 44}, {0, 1});
  Slider* s = MakeSlider(parent, name, {360, 30});
  Place(s->gameObject(), {0, 1}, {596, y - 52}, {360, 30}, {0, 1});
  return s;
}

void SteeringRow(Transform* parent) {
  const char* labels[] = {"TILT", "BUTTONS", "WHEEL"};
  // The index does three jobs: it picks the label, names the sprite ("UI/Steer/0" for TILT) and is
  // cast to SteerMode. The labels, the sprite names and the enum's values must therefore keep the
  // same order.
  for (int m = 0; m < 3; ++m) {
    // The first offset, 102, is the column's left edge at 40 plus half of the button's 124. Steps
    // of 150 leave 26 between buttons.
    Button* b = IconButton(parent, std::string("Steer_") + labels[m], "UI/Steer/" + std::to_string(m), labels[m], {0, 1},
                           {102 + static_cast<float>(m) * 150.0f, -182}, 124);
    Image* mark = MakeImage(b->transform(), "SelectedMark", kGood, SPRITE_CIRCLE);
    mark->raycastTarget = false;
    Place(mark->gameObject(), {1, 1}, {-4, -4}, {32, 32}, {1, 1});
    Image* check = MakeImage(mark->transform(), "Check", Color::white(), SPRITE_CHECK);
    check->raycastTarget = false;
    check->rectTransform()->StretchToParent();
    auto* item = b->gameObject()->AddComponent<SteerModeItem>();
    item->steerMode = static_cast<SteerMode>(m);
    // Each item is given its own mark, so it can show or hide the check without knowing the other
    // two buttons.
    item->seletedImg = mark->gameObject();
    b->onClick.AddListener([ref = Ref<SteerModeItem>(item)] {
      if (ref) ref->Touch();
    });
  }
}

}  // namespace

// The left column holds steering, throttle and graphics, the right one sound, music and two
// switches. SteeringRow returns nothing because its buttons are already wired to their own items.
SettingsPanelParts BuildSettingsPanel(Transform* parent) {
  Sheet sheet = ModalSheet(parent, "SettingPanel", "SETTINGS", {1040, 580});
  Transform* p = sheet.panel->transform();
  Heading(p, "SteeringTitle", "STEERING", 26, {0, 1}, {40, -96}, {400, 34});
  SteeringRow(p);
  Heading(p, "ThrottleTitle", "THROTTLE", 26, {0, 1}, {40, -282}, {400, 34});
  OptionChoice* accel = ChoiceRow(p, "ThrottleChoice", {"MANUAL", "AUTO"}, {40, -308}, 440);
  Heading(p, "QualityTitle", "GRAPHICS", 26, {0, 1}, {40, -404}, {400, 34});
  OptionChoice* quality = ChoiceRow(p, "QualityChoice", {"HIGH", "MEDIUM", "LOW"}, {40, -430}, 440);

  Slider* sound = VolumeRow(p, "SoundVolume", "UI/Home/sound", "SOUND", -96);
  Slider* music = VolumeRow(p, "MusicVolume", "UI/Home/music", "MUSIC", -216);
  // The starting value is a placeholder; the switch is handed to Settings below.
  Toggle* effect = MakeToggle(p, "EffectToggle", "Colour effects", false);
  Place(effect->gameObject(), {0, 1}, {560, -348}, {420, 56}, {0, 1});
  Toggle* shake = MakeToggle(p, "ShakeToggle", "Camera shake", false);
  Place(shake->gameObject(), {0, 1}, {560, -428}, {420, 56}, {0, 1});
  // A tap on the words flips the switch too.
  for (Toggle* t : {effect, shake})
    if (Transform* label = t->transform()->Find("Label")) label->gameObject()->GetComponent<Text>()->raycastTarget = true;

  GameObject* root = sheet.root;
  // Two components share the root: SettingsMenu takes the sliders and choice rows, Settings the
  // two switches. A new control has to be assigned to one of them, as nothing here finds controls
  // by name.
  auto* menu = root->AddComponent<SettingsMenu>();
  menu->soundVolume = sound;
  menu->musicVolume = music;
  menu->qualityOption = quality;
  menu->accelOption = accel;
  auto* settings = root->AddComponent<Settings>();
  settings->Effect = effect;
  settings->camVibrate = shake;
  // Closing goes through SettingsMenu instead of just hiding the root, so keep this route for
  // other ways of closing. The button is also returned, and a caller can add listeners of its own.
  sheet.close->onClick.AddListener([ref = Ref<SettingsMenu>(menu)] {
    if (ref) ref->Close();
  });
  auto* nav = root->AddComponent<NavigationScope>();
  nav->backButton = sheet.close;
  root->SetActive(false);
  return {root, sheet.close};
}

// The message starts empty and is handed to PanelUpdate as its text. From the top of the 400 high
// panel, the icon spans 96 to 176, the message 200 to 260 and the button 282 to 370, so a second
// line of text would need a taller panel.
UpdatePanelParts BuildUpdatePanel(Transform* parent) {
  Sheet sheet = ModalSheet(parent, "PanelUpdate", "UPDATE", {760, 400});
  Transform* p = sheet.panel->transform();
  Image* icon = MakeImage(p, "Icon", Color::Hex(0x60A5FA), "UI/Home/update");
  icon->raycastTarget = false;
  Place(icon->gameObject(), {0.5f, 1}, {0, -96}, {80, 80}, {0.5f, 1});
  Text* text = MakeText(p, "Message", "", 32, palette::text);
  Place(text->gameObject(), {0.5f, 0.5f}, {0, -30}, {680, 60});
  Button* go = WideButton(p, "UpdateNow", "", "UPDATE NOW", kGood, {0.5f, 0}, {0, 30}, {320, 88}, 34);
  auto* panel = sheet.root->AddComponent<PanelUpdate>();
  panel->text = text;
  // Handed over as an object, not as a Button, which is the form needed to show or hide it.
  panel->buttonClose = sheet.close->gameObject();
  go->onClick.AddListener([ref = Ref<PanelUpdate>(panel)] {
    if (ref) ref->GoToUpdate();
  });
  sheet.close->onClick.AddListener([ref = Ref<PanelUpdate>(panel)] {
    if (ref) ref->Close();
  });
  auto* nav = sheet.root->AddComponent<NavigationScope>();
  nav->backButton = sheet.close;
  // The update button is the first selected, while back is tied to the close button.
  nav->firstSelected = go;
  sheet.root->SetActive(false);
  return {sheet.root, go, sheet.close};
}

}  // namespace vq::content
