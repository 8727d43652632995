// The graphics quality owner: the stored level at start, the light count by scene kind, one controller
// for the process, and keyboard steering on by default where nothing else can steer.
#include <gtest/gtest.h>

#include "game/common/Global.h"
#include "game/ui/SettingController.h"
#include "platform/core/Engine.h"
#include "platform/input/InputService.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class SettingControllerTest : public test::EngineTest {
 protected:
  SettingController* Make() { return GameObject::Create("SettingController")->AddComponent<SettingController>(); }
};

TEST_F(SettingControllerTest, TheStoredLevelIsAppliedAtStartAndTheLightCountFollowsTheSceneKind) {
  Prefs::SetInt("graphic_quality", 5);
  Global::SetSceneType(SceneType::HOME);
  SettingController* q = Make();
  Frames(1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(QualitySettings::pixelLightCount(), 3) << "level 5 brings 4 lights; the home scene uses 3";
  // A race announces its kind, then its context's quality service has the owner apply it.
  Global::SetSceneType(SceneType::SINGLE);
  SettingController::UpdateQualityByScene(SceneType::SINGLE);
  EXPECT_EQ(QualitySettings::pixelLightCount(), 2);
  q->SetQualityLevel(1);
  EXPECT_EQ(Prefs::GetInt("graphic_quality"), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable) << "all of the level's changes";
  EXPECT_EQ(QualitySettings::pixelLightCount(), 2) << "a race keeps 2 lights whatever the level";
  EXPECT_TRUE(Log::CapturedContains("SettingController.SetQualityLevel 1"));
  Global::SetSceneType(SceneType::HOME);
  q->SetQualityLevel(1);
  EXPECT_EQ(QualitySettings::pixelLightCount(), 3);
}

TEST_F(SettingControllerTest, ALevelNeverChosenIsAppliedWithoutBeingStored) {
  Make();
  Frames(1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_FALSE(Prefs::HasKey("graphic_quality"));
}

TEST_F(SettingControllerTest, OneControllerSurvivesSceneLoadsAndALaterCopyRemovesItself) {
  engine->RegisterScene("A", [](Scene&) {});
  SettingController* first = Make();
  Frames(1);
  Ref<SettingController> ref(first);
  Make();
  Frames(2);
  EXPECT_EQ(SettingController::instance, first);
  EXPECT_EQ(FindObjectsOfType<SettingController>(true).size(), 1u);
  engine->LoadScene("A");
  Frames(1);
  EXPECT_TRUE(ref) << "kept across the load";
  Destroy(first->gameObject());
  Frames(1);
  EXPECT_EQ(SettingController::instance, nullptr);
}

TEST_F(SettingControllerTest, KeyboardSteeringStartsOnWhereNeitherTouchNorTiltCanSteer) {
  struct Case {
    std::optional<InputService::DeviceFacts> facts;
    std::optional<int> stored;
    std::optional<int> expected;
  } cases[] = {
      {InputService::DeviceFacts{true, false, false}, std::nullopt, 1},  // a desktop: keys on
      {InputService::DeviceFacts{true, true, false}, std::nullopt, std::nullopt},  // a touch screen
      {InputService::DeviceFacts{true, false, true}, std::nullopt, std::nullopt},  // a phone's tilt
      {InputService::DeviceFacts{true, false, false}, 0, 0},  // the player turned them off before
      {std::nullopt, std::nullopt, std::nullopt},             // nothing known: the phone's default
  };
  for (const Case& c : cases) {
    Prefs::DeleteKey("use_keyboard");
    if (c.stored) Prefs::SetInt("use_keyboard", *c.stored);
    InputService::current()->SetDeviceFacts(c.facts.value_or(InputService::DeviceFacts{}));
    SettingController::ApplyKeyboardDefault();
    EXPECT_EQ(Prefs::HasKey("use_keyboard"), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(Prefs::GetInt("use_keyboard"), *c.expected);
    }
  }
}

}  // namespace
}  // namespace vq
