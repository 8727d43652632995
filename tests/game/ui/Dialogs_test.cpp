/*
 * Checks message dialogs, confirm panels and the two hosts behind them inside a running engine.
 * The UI controller creates the dialogs, and their buttons play clicks through the sound
 * controller, so sounds are measured as a change in its one-shot count. Closed dialogs are looked
 * for after a further frame. Countdowns are driven by stepping frames, also with the time scale at
 * zero. A last test covers the search for a child by name.
 */
#include <gtest/gtest.h>

#include "content/ui/UiDialogs.h"
#include "game/common/CommonUtil.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class DialogsTest : public test::EngineTest {
 protected:
  // The base set-up runs first because the hosts are created as objects in its engine; the frame
  // afterwards lets them start before a test uses them.
  void SetUp() override {
    EngineTest::SetUp();
    sound = content::EnsureSoundController();
    host = content::EnsureUIController();
    Frames(1);
  }
  int Dialogs() { return static_cast<int>(FindObjectsOfType<MessageDialog>().size()); }
  SoundController* sound = nullptr;
  UIController* host = nullptr;
};

TEST_F(DialogsTest, MessageDialogFillsTheScreenAndClosesAfterItsCountdown) {
  // The expected size follows from the height: 1080 / 720 is a scale of 1.5, and 2400 / 1.5 gives
  // a width of 1600.
  UiSystem::Get().SetScreenSize(2400, 1080);
  MessageDialog* d = host->ShowMsgDialog("Ad is loading", 3);
  ASSERT_NE(d, nullptr);
  Frames(1);
  EXPECT_EQ(d->message->text(), "Ad is loading");
  EXPECT_EQ(d->title->text(), "") << "no caller passes a title";
  auto* rt = dynamic_cast<RectTransform*>(d->transform());
  EXPECT_NEAR(rt->rect().width, 1600, 0.01f);
  EXPECT_NEAR(rt->rect().height, 720, 0.01f);
  EXPECT_EQ(rt->localScale(), Vector3::one());
  Frames(170);  // about 2.8 s
  EXPECT_EQ(Dialogs(), 1);
  // With the frames above this makes 191, about 3.2 s at 60 a second, so the 3 s countdown has run
  // out.
  Frames(20);
  EXPECT_EQ(Dialogs(), 0);
}

TEST_F(DialogsTest, CountdownZeroStaysUntilClosedAndPausedCountdownsStillRun) {
  // A countdown of zero means none at all: the dialog is still there after 600 frames, about ten
  // seconds.
  MessageDialog* stays = host->ShowMsgDialog("Not enough coins", 0);
  Frames(600);
  EXPECT_EQ(Dialogs(), 1);
  // Its OK button closes it (pressed through the event system, as a player would).
  Button* ok = stays->GetComponentInChildren<Button>();
  ASSERT_NE(ok, nullptr);
  // Corner 1 is the top left one and y points up, so ten units right and ten down land just inside
  // the button.
  Vector2 at = stays->GetComponentInParent<Canvas>()->CanvasToScreen(
      Vector2(dynamic_cast<RectTransform*>(ok->transform())->GetWorldCorners()[1]) + Vector2{10, -10});
  const int voices = sound->uiAudioSource->oneShotCount();
  EventSystem::Get().PointerDown(at);
  EventSystem::Get().PointerUp(at);
  Frames(1);
  EXPECT_EQ(Dialogs(), 0);
  EXPECT_EQ(sound->uiAudioSource->oneShotCount(), voices + 1) << "the click sound";

  // The time scale is global, so it is put back to 1 at the end of the test; otherwise later tests
  // would run paused.
  Time::setTimeScale(0);  // the pause menu: a 3 s message must not vanish at once
  host->ShowMsgDialog("Ad is loading", 3);
  Frames(60);
  EXPECT_EQ(Dialogs(), 1);
  Frames(150);
  EXPECT_EQ(Dialogs(), 0);
  Time::setTimeScale(1);
}

TEST_F(DialogsTest, ConfirmRaisesOnceAndCancelDoesNot) {
  Canvas* canvas = CreateCanvas("Screen");
  int confirmed = 0;
  ConfirmPanel* p = host->ShowConfirmDialog(canvas->transform(), "Buy", "Spend 100 coins?", [&] { ++confirmed; });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->transform()->parent(), canvas->transform());
  EXPECT_EQ(p->content->text(), "Spend 100 coins?");
  const int clicks = sound->uiAudioSource->oneShotCount();
  // No frame passes between the two calls, so the panel itself has to ignore the second one, both
  // for the callback and for the click sound.
  p->OnConfirm();
  p->OnConfirm();  // a double tap in one frame must not buy twice
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(sound->uiAudioSource->oneShotCount(), clicks + 1);
  Frames(1);
  EXPECT_EQ(FindObjectOfType<ConfirmPanel>(), nullptr);

  ConfirmPanel* q = host->ShowConfirmDialog(canvas->transform(), "Buy", "Again?", [&] { ++confirmed; });
  // Closing plays a click as well, the second since the count was taken, but leaves the callback
  // alone.
  q->Close();
  Frames(1);
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(FindObjectOfType<ConfirmPanel>(), nullptr);
  EXPECT_EQ(sound->uiAudioSource->oneShotCount(), clicks + 2);
}

TEST_F(DialogsTest, HostsAreSingletonsThatSurviveSceneLoads) {
  engine->RegisterScene("Other", [](Scene&) {});
  engine->LoadScene("Other");
  Frames(1);
  EXPECT_EQ(UIController::instance, host);
  EXPECT_EQ(SoundController::instance, sound);
  // A second controller must give way to the first: after one frame a single component is left and
  // the instance still points to the original.
  GameObject* second = GameObject::Create("Second");
  second->AddComponent<UIController>();
  Frames(1);
  EXPECT_EQ(UIController::instance, host);
  EXPECT_EQ(FindObjectsOfType<UIController>().size(), 1u);
}

TEST(CommonUtilTest, GetChildByNameLooksAtDirectChildrenOnly) {
  // There is no fixture here, so the test brings its own engine before it creates objects.
  Engine engine;
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root->transform());
  GameObject::Create("target", child->transform());
  EXPECT_EQ(CommonUtil::getChildByName(root, "target"), nullptr);
  EXPECT_EQ(CommonUtil::getChildByName(root, "child"), child);
  EXPECT_EQ(CommonUtil::getChildByName(nullptr, "child"), nullptr);
}

}  // namespace
}  // namespace vq
