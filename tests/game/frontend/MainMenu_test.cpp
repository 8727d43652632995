// The main menu on fake services: what it does when the home scene starts, the first-run defaults, the
// version check's schedule and its two kinds of update, the one-time graphics test, panels and views.
#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "game/common/Global.h"
#include "game/common/NotificationCenter.h"
#include "game/data/DateTime.h"
#include "game/frontend/FirstRunDefaults.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/PanelUpdate.h"
#include "game/garage/MouseOrbit.h"
#include "game/frontend/VersionCheck.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Text.h"

namespace vq::test {
namespace {

class MainMenuTest : public FrontendTest {
 protected:
  // Counts the garage notices. It lives on the test's stack, so its handlers must be unregistered
  // before the test returns.
  struct Receiver {
    int opened = 0, closed = 0;
    void Open(GenericDictionary*) { ++opened; }
    void Close(GenericDictionary*) { ++closed; }
  };
  // The menu sits on the context's own object. A test may destroy the menu and call this again:
  // only the component went, so a second set of children is added beside the first and the new
  // menu is wired to the new set.
  MainMenu* MakeMenu() {
    Engine::BuildScope scope;
    menu = ctxObject->AddComponent<MainMenu>();
    // Pairs each field's address with a name so that one loop can fill them. The achievement and
    // gem panels are not in the list, and the panel test relies on those fields staying empty.
    for (auto [field, name] : std::initializer_list<std::pair<Ref<GameObject>*, const char*>>{
             {&menu->garageBtn, "GarageBtn"}, {&menu->endEditBtn, "EndEditBtn"}, {&menu->carsNode, "CarsNode"},
             {&menu->upgradesNode, "UpgradesNode"}, {&menu->playButton, "PlayButton"},
             {&menu->buyDressButton, "BuyDressButton"}, {&menu->btnUpdate, "BtnUpdate"},
             {&menu->coinPanel, "CoinPanel"}, {&menu->settingPanel, "SettingPanel"}, {&menu->rankPanel, "RankPanel"},
             {&menu->profilePanel, "ProfilePanel"}, {&menu->loginRewardPanel, "LoginRewardPanel"}})
      *field = Child(name);
    GameObject* update = Child("PanelUpdate");
    auto* panel = update->AddComponent<PanelUpdate>();
    panel->text = Child("Text", update)->AddComponent<Text>();
    panel->buttonClose = Child("Close", update);
    menu->panelUpdate = update;
    menu->cameraController = Child("Camera")->AddComponent<MouseOrbit>();
    menu->fpsText = Child("Fps")->AddComponent<Text>();
    return menu;
  }
  PanelUpdate* Panel() const { return menu->panelUpdate->GetComponent<PanelUpdate>(); }
  std::string UpdateText() const { return Panel()->text->text(); }

  MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, StartingTheHomeSceneResetsTheClockHidesTheGarageViewsAndPlaysTheHomeMusic) {
  Time::setTimeScale(0);  // a race left through the pause menu
  QualitySettings::setTargetFrameRate(30);
  GameObject* raceMusic = GameObject::Create(MainMenu::RACE_MUSIC_OBJECT);
  // A Ref turns false when its object is destroyed, while the raw pointer would dangle and could
  // not be tested.
  Ref<GameObject> raceMusicRef(raceMusic);
  MakeMenu();
  // Checked before any frame has run, so the mark is set on waking and not on start.
  EXPECT_EQ(Global::sceneType(), SceneType::HOME) << "marked when the menu is created";
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(QualitySettings::targetFrameRate(), 60);
  EXPECT_FALSE(raceMusicRef) << "the race's music object goes";
  for (auto* hidden : {&menu->upgradesNode, &menu->carsNode, &menu->endEditBtn, &menu->buyDressButton,
                       &menu->panelUpdate, &menu->btnUpdate})
    EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name();
  EXPECT_TRUE(menu->garageBtn->activeSelf());
  EXPECT_EQ(fake->homeMusic, 1);
  EXPECT_EQ(fake->bannerHidden, 1);
  EXPECT_EQ(ctx->mainMenu.get(), menu) << "the menu puts itself in the context";
}

TEST_F(MainMenuTest, FirstRunDefaultsAreWrittenOnceAndNeverOverwriteThePlayersChoice) {
  MakeMenu();
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
  EXPECT_EQ(Prefs::GetInt("Vibrate"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SteerSpeed"), 3.7f);
  // These stand for choices made in the settings. The second menu plays the next visit to the home
  // scene with the same prefs and must leave them alone.
  Prefs::SetInt("Vibrate", 0);
  Prefs::SetFloat("SteerSpeed", 2.5f);
  Destroy(menu);
  Frames(1);
  MakeMenu();
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("Vibrate"), 0);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SteerSpeed"), 2.5f);
  EXPECT_FALSE(FirstRunDefaults::Apply()) << "nothing left to write";
}

// The waits are 3, 6, 12, 24, 48 and 96 s, then 120 s each, because doubling 96 would give 192 and
// pass the limit. Added up they give the due times below, the last at 429 s, just inside the 430 s
// of the loop.
TEST_F(MainMenuTest, TheCountdownDoublesFromThreeSecondsToTwoMinutes) {
  VersionCountdown cd;
  std::vector<int> due;
  for (int ms = 20; ms <= 430000; ms += 20)
    if (cd.Tick(20)) due.push_back(ms);
  const std::vector<int> expected = {3000, 9000, 21000, 45000, 93000, 189000, 309000, 429000};
  EXPECT_EQ(due, expected);
  // Frame times are whole milliseconds: a 16.6 ms frame counts 16.
  VersionCountdown slow;
  int frames = 0;
  while (!slow.Tick(16)) ++frames;
  // The loop counts only the ticks that were not due, hence the + 1. At 16 ms a frame, 187 frames
  // make 2992 ms and 188 make 3008, the first total to reach 3000; with the full 16.6 ms it would
  // take 181.
  EXPECT_EQ(frames + 1, 188);
}

TEST_F(MainMenuTest, AForcedUpdateShowsAtEveryCheckWithoutAWayToCloseIt) {
  fake->published = "1.0.1";
  fake->forced = true;
  MakeMenu();
  std::vector<float> shownAt;
  for (int i = 0; i < 50 * 100; ++i) {  // 100 s at 20 ms a frame
    // A reminder is recorded whenever the panel is shown, so a longer list marks the frame of a
    // check. The sixth check would come at 189 s, outside this run.
    const size_t before = fake->reminders.size();
    Frames(1, 0.02f);
    if (fake->reminders.size() > before) shownAt.push_back(Time::time());
  }
  ASSERT_EQ(shownAt.size(), 5u) << "3, 9, 21, 45 and 93 s";
  // The tolerance is a little more than one 20 ms frame, since a check can only happen on a frame.
  EXPECT_NEAR(shownAt[0], 3.0f, 0.03f);
  EXPECT_NEAR(shownAt[1], 9.0f, 0.03f);
  EXPECT_NEAR(shownAt[4], 93.0f, 0.05f);
  for (auto& [name, version] : fake->reminders) {
    EXPECT_EQ(name, "force");
    EXPECT_EQ(version, "1.0.1");
  }
  EXPECT_TRUE(menu->panelUpdate->activeSelf());
  EXPECT_FALSE(Panel()->buttonClose->activeSelf()) << "no way to dismiss it";
  EXPECT_TRUE(menu->btnUpdate->activeSelf());
  EXPECT_EQ(UpdateText(), "Version 1.0.1 is available!");
}

TEST_F(MainMenuTest, AnOptionalUpdateShowsAtTheFirstCheckThenNotAgainWithinTwentyHours) {
  const DateTime now = DateTime::FromParts(2024, 5, 1, 12, 0, 0);
  // The override is global and is taken back at the end of the test, or later tests would run on
  // this date.
  DateTime::SetClockOverride(now);
  fake->published = "1.1";
  MakeMenu();
  Frames(1);
  EXPECT_FALSE(menu->panelUpdate->activeSelf());
  Frames(150, 0.02f);  // the first check at 3 s
  EXPECT_TRUE(menu->panelUpdate->activeSelf()) << "the stored hint time is in 1970";
  EXPECT_TRUE(Panel()->buttonClose->activeSelf());
  ASSERT_EQ(fake->reminders.size(), 1u);
  EXPECT_EQ(fake->reminders[0].first, "show");
  EXPECT_EQ(Prefs::GetString("update_hint_time"), "2024-05-01 12:00:00");
  Panel()->Close();
  EXPECT_FALSE(menu->panelUpdate->activeSelf());
  EXPECT_EQ(fake->reminders.back(), std::make_pair(std::string("close"), std::string("1.1")));
  // The stored time is 12:00, so 19 hours later the hint is still held back. The held check does
  // not move the stored time; otherwise the one at 21 hours would see only two hours gone by.
  DateTime::SetClockOverride(now.AddHours(19));
  EXPECT_FALSE(menu->CheckVersion());
  EXPECT_TRUE(menu->btnUpdate->activeSelf()) << "the button still says a newer version is out";
  DateTime::SetClockOverride(now.AddHours(21));
  EXPECT_TRUE(menu->CheckVersion());
  EXPECT_EQ(fake->reminders.back().first, "show");
  DateTime::SetClockOverride(std::nullopt);
}

// The decision takes the time as an argument and needs no menu. Being up to date comes first, even
// over a forced update and an unreadable time; a forced update comes next and stores nothing. With
// now at noon on May 1 the 20 hour limit falls at 16:00 the day before, so 15:59:59 is the latest
// stored time that shows the hint.
TEST_F(MainMenuTest, UpdateDecisionsForEachStoredHintTime) {
  const DateTime now = DateTime::FromParts(2024, 5, 1, 12, 0, 0);
  struct Case {
    bool latest, forced;
    std::string stored;
    UpdateHint hint;
    bool stores;
  } cases[] = {
      {true, true, "garbage", UpdateHint::UpToDate, false},
      {false, true, "2024-05-01 11:00:00", UpdateHint::Forced, false},
      {false, false, "1970-01-01 00:00:00", UpdateHint::Shown, true},
      {false, false, "2024-04-30 15:59:59", UpdateHint::Shown, true},
      {false, false, "2024-04-30 16:00:00", UpdateHint::Held, false},  // exactly 20 h is not more than 20 h
      {false, false, "2024-05-02 12:00:00", UpdateHint::Held, false},  // the clock was set back
      {false, false, "not a time", UpdateHint::Held, true},            // replaced by now, nothing shown
  };
  for (const Case& c : cases) {
    const UpdateDecision d = DecideUpdateHint(c.latest, c.forced, c.stored, now);
    EXPECT_EQ(d.hint, c.hint) << c.stored;
    // An unreadable time is replaced by now without showing anything, so the player gets the hint
    // once 20 hours have passed instead of never.
    EXPECT_EQ(d.storeHintTime.has_value(), c.stores) << c.stored;
    if (d.storeHintTime) {
      EXPECT_EQ(*d.storeHintTime, "2024-05-01 12:00:00");
    }
  }
}

TEST_F(MainMenuTest, WithoutAKnownVersionNoCheckShowsAnything) {
  MakeMenu();
  Frames(50 * 30, 0.02f);
  EXPECT_FALSE(menu->btnUpdate->activeSelf());
  EXPECT_FALSE(menu->panelUpdate->activeSelf());
  EXPECT_TRUE(fake->reminders.empty());
  // The checks go on running and logging although they show nothing; the fourth, at 45 s, lies
  // beyond these 30 s.
  EXPECT_EQ(CountLog("CheckVersion"), 3) << "at 3, 9 and 21 s";
}

TEST_F(MainMenuTest, TheGraphicsTestStoresTheFirstLevelThatHoldsThirtyFramesAndRunsOnce) {
  MakeMenu();
  Frames(60 * 4, 1.0f / 60);  // this device holds 60 frames a second
  EXPECT_TRUE(menu->graphicTestDone());
  EXPECT_EQ(fake->recommend, 3);
  // The test starts at level 3 and stops at the first level that holds, so lower levels are not
  // tried here.
  EXPECT_EQ(fake->engineLevels, std::vector<int>{3});
  EXPECT_EQ(fake->storedLevels, std::vector<int>{3}) << "the result becomes the setting on a first start";

  Destroy(menu);
  Frames(1);
  // The fake keeps its recommendation from the first menu, which is how the second one knows that
  // the test has been done.
  MakeMenu();
  Frames(60 * 10, 1.0f / 60);
  EXPECT_TRUE(menu->graphicTestDone());
  EXPECT_EQ(fake->engineLevels.size(), 1u) << "a stored result ends the test at once";
}

// At 20 frames a second no level reaches thirty, so all three are measured, at about 3 s each.
// That is why the test is still running after 8 s and finished by 10 s.
TEST_F(MainMenuTest, ASlowDeviceTriesLevelsThreeTwoAndOneThenStoresNothingHeld) {
  MakeMenu();
  Frames(20 * 8, 1.0f / 20);  // 20 frames a second
  EXPECT_FALSE(menu->graphicTestDone()) << "still measuring after 8 s";
  Frames(20 * 2, 1.0f / 20);
  EXPECT_TRUE(menu->graphicTestDone()) << "about 9 s in all";
  // Zero records that no level held, as distinct from the fake's starting value of -1.
  EXPECT_EQ(fake->recommend, 0);
  EXPECT_EQ((fake->engineLevels), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(fake->engineLevel, 1) << "the level tried last stays in force";
  EXPECT_EQ(fake->storedLevels, std::vector<int>{1});
}

TEST_F(MainMenuTest, ThePlayersOwnQualityChoiceIsNotReplacedByTheTest) {
  // A stored quality marks the player's own choice. The measurement still runs and its result is
  // kept as the recommendation, but level 5 is put back afterwards.
  Prefs::SetInt("graphic_quality", 5);
  MakeMenu();
  Frames(60 * 4, 1.0f / 60);
  EXPECT_EQ(fake->recommend, 3);
  EXPECT_EQ(fake->storedLevels, std::vector<int>{5}) << "the player's level is back in force";
  EXPECT_EQ(fake->engineLevel, 5);
}

TEST_F(MainMenuTest, PanelsOpenAloneExceptProfileAndDailyRewardsWhichOpenOverTheOthers) {
  MakeMenu();
  Frames(1);
  menu->ShowCoinPanel();
  menu->ShowSettingPanel();
  EXPECT_FALSE(menu->coinPanel->activeSelf()) << "settings hide the coin panel";
  EXPECT_TRUE(menu->settingPanel->activeSelf());
  menu->ShowProfilePanel();
  EXPECT_TRUE(menu->settingPanel->activeSelf()) << "the profile opens over settings";
  EXPECT_TRUE(menu->profilePanel->activeSelf());
  menu->ShowLoginRewardPanel();
  EXPECT_TRUE(menu->profilePanel->activeSelf());
  // Rank opens last on purpose: it must close settings while leaving the profile and the daily
  // rewards, which are already open, as they are.
  menu->ShowRankPanel();
  EXPECT_FALSE(menu->settingPanel->activeSelf());
  EXPECT_TRUE(menu->rankPanel->activeSelf());
  EXPECT_TRUE(menu->profilePanel->activeSelf()) << "no other panel hides the profile";
  EXPECT_TRUE(menu->loginRewardPanel->activeSelf()) << "or the daily rewards";
  EXPECT_TRUE(fake->dialogs.empty());
  menu->ShowAchievePanel();  // not built in this scene
  EXPECT_EQ(fake->dialogs, std::vector<std::string>{"Coming soon"});
  menu->ShowGemPanel();
  EXPECT_EQ(fake->dialogs.size(), 2u);
}

TEST_F(MainMenuTest, TheEditingViewSwapsTheButtonsShiftsTheCameraAndSaysSoOnTheBus) {
  Receiver r;
  auto* nc = NotificationCenter::getInstance();
  nc->Register(NotificationCenter::GARAGE_OPEN, DelegateNoti::bind<&Receiver::Open>(&r));
  nc->Register(NotificationCenter::GARAGE_CLOSE, DelegateNoti::bind<&Receiver::Close>(&r));
  MakeMenu();
  Frames(1);
  menu->StartEditing();
  EXPECT_FALSE(menu->garageBtn->activeSelf());
  EXPECT_TRUE(menu->endEditBtn->activeSelf() && menu->carsNode->activeSelf() && menu->upgradesNode->activeSelf());
  EXPECT_TRUE(menu->cameraController->isEditing);
  menu->EndEditing();
  EXPECT_TRUE(menu->garageBtn->activeSelf());
  EXPECT_FALSE(menu->endEditBtn->activeSelf() || menu->carsNode->activeSelf() || menu->upgradesNode->activeSelf());
  EXPECT_FALSE(menu->cameraController->isEditing);
  // Registered before the menu was made, the receiver would also have counted a notice sent while
  // it started, so exactly one of each shows that only the two calls send them.
  EXPECT_EQ(r.opened, 1);
  EXPECT_EQ(r.closed, 1);
  // The center holds the address of the local receiver, which is about to go out of scope.
  nc->UnRegister(NotificationCenter::GARAGE_OPEN, DelegateNoti::bind<&Receiver::Open>(&r));
  nc->UnRegister(NotificationCenter::GARAGE_CLOSE, DelegateNoti::bind<&Receiver::Close>(&r));
}

TEST_F(MainMenuTest, StoreLinksTheFrameRateAndTheUpdatePanelsButtons) {
  fake->published = "2.0";
  MakeMenu();
  // 70 frames at 60 a second last about 1.17 s, enough for two half-second readings but not for a
  // third.
  Frames(70, 1.0f / 60);  // the second reading, a full half second of frames
  EXPECT_EQ(menu->fpsText->text(), "60.0");
  menu->OpenAPP("com.example.other");
  menu->OpenDeveloper();
  // The panel is called directly although it is still hidden; no version check is needed for its
  // button to work.
  Panel()->GoToUpdate();
  ASSERT_EQ(fake->urls.size(), 3u);
  EXPECT_EQ(fake->urls[0], "https://play.google.com/store/apps/details?id=com.example.other");
  EXPECT_EQ(fake->urls[1], "https://play.google.com/store/apps/developer?id=Velquora%20Games");
  EXPECT_EQ(fake->urls[2], "https://play.google.com/store/apps/details?id=com.velquora.motoracer");
  EXPECT_EQ(fake->reminders.back(), std::make_pair(std::string("goto"), std::string("2.0")));
  menu->LoadLevel("SinglePlay");
  EXPECT_EQ(fake->scenes.back(), "SinglePlay");
}

}  // namespace
}  // namespace vq::test
