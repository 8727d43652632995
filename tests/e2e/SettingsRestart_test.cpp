// Every setting changed by taps on the settings screen is in force after a restart: in a fresh engine
// reading the stores back from disk, and in a new game process.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/race/bike/InputSystem.h"
#include "game/ui/SoundController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Canvas.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "support/PointerTaps.h"
#include "support/GameScenesTest.h"

namespace vq {
namespace {

using test::Named;
using test::Tap;

class SettingsRestartTest : public test::GameScenesTest {
 protected:
  void SetUp() override {
    GameScenesTest::SetUp();
    engine->LoadScene(content::BOOT_SCENE);
    RunUntilScene("Garage", 2);
  }
  void StartGame() {
    RegisterGameScenes();
    engine->LoadScene(content::BOOT_SCENE);
    RunUntilScene("Garage", 2);
  }
  /// What a quit and a new start do to the process's state: everything goes, only the files stay.
  void Restart() {
    ASSERT_TRUE(Prefs::Save());
    engine.reset();
    DBController::Shutdown();
    DataPlayer::ResetInstance();
    engine = std::make_unique<Engine>();
    Prefs::Open(dir->path());
    StartGame();
  }
  /// Taps a slider at a share of its width.
  void TapSlider(const std::string& name, float share) {
    GameObject* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    Canvas* canvas = go->GetComponentInParent<Canvas>();
    const auto c = rt->GetWorldCorners();
    const Vector2 at = canvas->CanvasToScreen({c[0].x + (c[2].x - c[0].x) * share, (c[0].y + c[2].y) / 2});
    EventSystem::Get().PointerDown(at);
    EventSystem::Get().PointerUp(at);
  }
  template <class T>
  T* On(const std::string& name) {
    GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
};

TEST_F(SettingsRestartTest, EverySettingChangedByTapsIsInForceAfterARestart) {
  ASSERT_EQ(SceneName(), "Garage");
  Frames(60 * 4);  // the first start's graphics test has measured this device
  ASSERT_TRUE(Tap("SettingsButton"));
  Frames(2);
  ASSERT_TRUE(Tap("Steer_WHEEL"));
  ASSERT_TRUE(Tap("ThrottleChoice_AUTO"));
  ASSERT_TRUE(Tap("QualityChoice_LOW"));
  TapSlider("SoundVolume", 0.25f);
  TapSlider("MusicVolume", 0.5f);
  ASSERT_TRUE(Tap("EffectToggle"));
  ASSERT_TRUE(Tap("ShakeToggle"));  // on since the first start; now off
  Frames(2);
  EXPECT_EQ(Prefs::GetInt("steer_mode"), 2);
  EXPECT_EQ(Prefs::GetInt("accel_mode"), 1);
  EXPECT_EQ(Prefs::GetInt("graphic_quality"), 1);
  const float sound = On<Slider>("SoundVolume")->value();
  const float music = On<Slider>("MusicVolume")->value();
  EXPECT_NEAR(sound, 0.25f, 0.05f);
  EXPECT_NEAR(music, 0.5f, 0.05f);
  // Applied at once.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_FLOAT_EQ(SoundController::instance->uiAudioSource->volume, sound);
  EXPECT_FLOAT_EQ(SoundController::instance->bgAudioSource->volume, music);
  EXPECT_TRUE(FindObjectOfType<ColorGrading>()->enabled());
  ASSERT_TRUE(Tap("Close"));
  Frames(2);

  Restart();
  ASSERT_EQ(SceneName(), "Garage");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
  EXPECT_FLOAT_EQ(SoundController::instance->uiAudioSource->volume, sound);
  EXPECT_FLOAT_EQ(SoundController::instance->bgAudioSource->volume, music);
  EXPECT_TRUE(FindObjectOfType<ColorGrading>()->enabled()) << "the colour effect is on in the showroom";
  ASSERT_TRUE(Tap("SettingsButton"));
  Frames(2);
  EXPECT_TRUE(Named("Steer_WHEEL")->transform()->Find("SelectedMark")->gameObject()->activeSelf());
  EXPECT_TRUE(On<Toggle>("ThrottleChoice_AUTO")->isOn());
  EXPECT_TRUE(On<Toggle>("QualityChoice_LOW")->isOn());
  EXPECT_FLOAT_EQ(On<Slider>("SoundVolume")->value(), sound);
  EXPECT_FLOAT_EQ(On<Slider>("MusicVolume")->value(), music);
  EXPECT_TRUE(On<Toggle>("EffectToggle")->isOn());
  EXPECT_FALSE(On<Toggle>("ShakeToggle")->isOn());

  // The race steers and throttles as chosen.
  engine->LoadScene(content::SINGLE_PLAY_SCENE);
  Frames(10);
  InputSystem* input = FindObjectOfType<InputSystem>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->steerMode, SteerMode::SteeringWheel);
  EXPECT_EQ(input->throttleMode, ThrottleMode::Auto);
  EXPECT_EQ(QualitySettings::pixelLightCount(), 2);

  // A new process applies the stored quality level as it starts.
  ASSERT_TRUE(Prefs::Save());
  const std::string exe = std::string(VELQUORA_BINARY_DIR) + "/src/velquora";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "the game executable is not built";
  const std::string cmd = exe + " --headless --frames 30 --fixed-dt 0.02 --data-dir " + dir->path() + " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  EXPECT_NE(out.find("SettingController.SetQualityLevel 1"), std::string::npos) << out;
}

}  // namespace
}  // namespace vq
