// The settings screens: the quality preset table, what the panel shows when it opens, and that every
// change is stored and applied at once.
#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "game/common/NotificationCenter.h"
#include "game/frontend/Settings.h"
#include "game/frontend/SettingsMenu.h"
#include "game/ui/OptionChoice.h"
#include "platform/render/ColorGrading.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace vq::test {
namespace {

using NC = NotificationCenter;

// Checks the settings widgets against the places where a change can land: the engine fake, the
// stored preferences and the notification bus. MakeMenu puts both settings components on one
// panel, and a frame has to run before the widgets show the stored values. Tests then change a
// widget as a tap would and read the effect. Volumes, quality and acceleration mode are checked
// right after the call, the two switches one frame later.
struct BusCount {
  int sound = 0, accel = 0;
  void Sound(GenericDictionary*) { ++sound; }
  void Accel(GenericDictionary*) { ++accel; }
};

class SettingsTest : public FrontendTest {
 protected:
  // Makes a choice with n toggles named after it, such as Quality0 to Quality2. The options are
  // added after AddComponent, so callers hold a BuildScope around the call.
  OptionChoice* Choice(const std::string& name, int n) {
    auto* c = Child(name)->AddComponent<OptionChoice>();
    for (int i = 0; i < n; ++i) c->options.emplace_back(Child(name + std::to_string(i), c->gameObject())->AddComponent<Toggle>());
    return c;
  }
  SettingsMenu* MakeMenu() {
    // Delays waking until the scope ends, so neither component wakes with its sliders, choices or
    // toggles still unset.
    Engine::BuildScope scope;
    GameObject* panel = Child("SettingPanel");
    menu = panel->AddComponent<SettingsMenu>();
    menu->soundVolume = Child("Sound", panel)->AddComponent<Slider>();
    menu->musicVolume = Child("Music", panel)->AddComponent<Slider>();
    menu->qualityOption = Choice("Quality", 3);
    menu->accelOption = Choice("Accel", 2);
    settings = panel->AddComponent<Settings>();
    settings->Effect = Child("Effect", panel)->AddComponent<Toggle>();
    settings->camVibrate = Child("Shake", panel)->AddComponent<Toggle>();
    return menu;
  }
  SettingsMenu* menu = nullptr;
  Settings* settings = nullptr;
};

TEST_F(SettingsTest, QualityPresetsMapToLevelsAndBack) {
  EXPECT_EQ(Settings::getQuality(0), 5);
  EXPECT_EQ(Settings::getQuality(1), 3);
  EXPECT_EQ(Settings::getQuality(2), 1);
  // An index outside the three presets gives -1 on either side, rather than the nearest preset.
  EXPECT_EQ(Settings::getQuality(-1), -1);
  EXPECT_EQ(Settings::getQuality(3), -1);
  // Levels pair up on the way back: 4 and 5 give preset 0, 2 and 3 give 1, 0 and 1 give 2. Preset
  // 1 thus maps to level 3 and returns as 1. Level 6 is outside the range and falls to preset 2.
  const std::pair<int, int> shown[] = {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 2}};
  for (auto [level, idx] : shown) EXPECT_EQ(Settings::getQualityIdx(level), idx) << "level " << level;
}

TEST_F(SettingsTest, ThePanelOpensOnTheLiveValues) {
  struct Case {
    int engine;
    // Empty means the key is deleted, which must show index 0. A stored 7 must show index 1, so a
    // missing mode and an unknown one end differently.
    std::optional<int> accel;
    int qualityIdx, accelIdx;
  } cases[] = {{4, std::nullopt, 0, 0}, {2, 1, 1, 1}, {3, 7, 1, 1}, {1, 0, 2, 0}};
  for (const Case& c : cases) {
    fake->engineLevel = c.engine;
    fake->sound = 0.25f;
    fake->music = 0.75f;
    if (c.accel) Prefs::SetInt("accel_mode", *c.accel);
    else Prefs::DeleteKey("accel_mode");
    MakeMenu();
    Frames(1);
    EXPECT_EQ(menu->qualityOption->value(), c.qualityIdx) << "engine level " << c.engine;
    EXPECT_EQ(menu->accelOption->value(), c.accelIdx) << "a stored mode outside the list shows Auto";
    EXPECT_FLOAT_EQ(menu->soundVolume->value(), 0.25f);
    EXPECT_FLOAT_EQ(menu->musicVolume->value(), 0.75f);
    // Takes the panel away before the next case builds its own, with a frame for the removal to
    // happen.
    Destroy(menu->gameObject());
    Frames(1);
  }
}

TEST_F(SettingsTest, EveryChangeIsStoredAndAppliedAtOnce) {
  BusCount bus;
  auto* nc = NC::getInstance();
  nc->Register(NC::SOUND_VOL, DelegateNoti::bind<&BusCount::Sound>(&bus));
  nc->Register(NC::ACCEL_MODE_SELECT, DelegateNoti::bind<&BusCount::Accel>(&bus));
  GameObject* cam = GameObject::Create("Camera");
  auto* grading = cam->AddComponent<ColorGrading>();
  // Starts disabled, so finding it enabled later proves that the switch turned it on.
  grading->setEnabled(false);
  MakeMenu();
  Frames(1);

  menu->soundVolume->setValue(0.3f);
  EXPECT_FLOAT_EQ(fake->sound, 0.3f);
  EXPECT_EQ(bus.sound, 1) << "the engine and rider sounds re-read the volume";
  menu->musicVolume->setValue(0.6f);
  EXPECT_FLOAT_EQ(fake->music, 0.6f);
  menu->qualityOption->setValue(2);
  // Preset 2 maps to level 1, and comparing the whole vector also shows that it was stored exactly
  // once.
  EXPECT_EQ(fake->storedLevels, std::vector<int>{1});
  EXPECT_TRUE(Log::CapturedContains("SetQualityLevel idx 2"));
  menu->accelOption->setValue(1);
  EXPECT_EQ(Prefs::GetInt("accel_mode"), 1);
  EXPECT_EQ(bus.accel, 1);
  // Calls the method directly, since the choice has just two options and could not produce index
  // 5.
  menu->SetAccelMode(5);
  EXPECT_EQ(bus.accel, 1) << "an index outside the list is ignored";
  EXPECT_TRUE(Log::CapturedContains("SetAccelMode idx 5"));

  settings->Effect->setIsOn(true);
  EXPECT_FALSE(Prefs::HasKey("Effect")) << "stored after the end of the frame";
  Frames(1);
  // The switch stores 3 for on and 0 for off, so code that compares the value with 1 would misread
  // it.
  EXPECT_EQ(Prefs::GetInt("Effect"), 3);
  EXPECT_TRUE(grading->enabled()) << "the colour grading follows at once";
  settings->Effect->setIsOn(false);
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("Effect"), 3 - 3);
  EXPECT_FALSE(grading->enabled());
  settings->camVibrate->setIsOn(true);
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("Vibrate"), 3);
  settings->camVibrate->setIsOn(false);
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("Vibrate"), 0);
  // The bus counter is a local, so both bindings must be removed before the test returns, or the
  // notification center would keep pointers to a dead object.
  nc->UnRegister(NC::SOUND_VOL, DelegateNoti::bind<&BusCount::Sound>(&bus));
  nc->UnRegister(NC::ACCEL_MODE_SELECT, DelegateNoti::bind<&BusCount::Accel>(&bus));
}

TEST_F(SettingsTest, TheSwitchesOpenOnTheStoredValues) {
  Prefs::SetInt("Effect", 3);
  Prefs::SetInt("Vibrate", 0);
  MakeMenu();
  Frames(1);
  EXPECT_TRUE(settings->Effect->isOn());
  EXPECT_FALSE(settings->camVibrate->isOn());
}

TEST_F(SettingsTest, TappingASteeringItemMarksItAndUnmarksTheOthers) {
  std::vector<SteerModeItem*> items;
  {
    Engine::BuildScope scope;  // wired before they wake, as a scene builder does
    for (int m = 0; m < 3; ++m) {
      auto* item = Child("Steer" + std::to_string(m))->AddComponent<SteerModeItem>();
      item->steerMode = static_cast<SteerMode>(m);
      item->seletedImg = Child("Mark", item->gameObject());
      items.push_back(item);
    }
  }
  Frames(1);
  // With no steer_mode stored, the item whose mode is 1 starts selected.
  EXPECT_TRUE(items[1]->selected) << "buttons when nothing is stored";
  EXPECT_FALSE(items[0]->seletedImg->activeSelf());
  // One touch has to store the mode, mark this item and clear the mark of item 1, which was not
  // touched itself.
  items[2]->Touch();
  EXPECT_EQ(Prefs::GetInt("steer_mode"), 2);
  EXPECT_TRUE(items[2]->seletedImg->activeSelf());
  EXPECT_FALSE(items[1]->seletedImg->activeSelf());
  EXPECT_FALSE(items[0]->seletedImg->activeSelf());
  EXPECT_EQ(fake->clicks, 1);
}

TEST_F(SettingsTest, AChoiceKeepsOneOptionOnWhateverIsTapped) {
  OptionChoice* c = nullptr;
  {
    Engine::BuildScope scope;
    c = Choice("Choice", 3);
  }
  Frames(1);
  int changes = 0;
  // Added after the first frame, so whatever the choice does while starting up is not counted.
  c->onValueChanged.AddListener([&](int) { ++changes; });
  c->options[2]->setIsOn(true);
  EXPECT_EQ(c->value(), 2);
  EXPECT_FALSE(c->options[0]->isOn());
  // Switching off the active option must be undone, as the choice would otherwise have no value.
  // It is not a new choice either, so the count stays at 1.
  c->options[2]->setIsOn(false);  // the option already on, tapped again
  EXPECT_TRUE(c->options[2]->isOn());
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace vq::test
