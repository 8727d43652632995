// The profile, achievement and gem panels driven through the real screens with pointer taps: a new
// nickname and avatar are shown everywhere and after a restart; a race that completes a stage leads to
// one claim that pays once; the race's gem offer pays for an ad that then pays a revive in the same race.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/AvatarGridItem.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/ProfilePanel.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameScenesTest.h"
#include "support/PointerTaps.h"

namespace vq {
namespace {

using test::Named;
using test::Tap;

// Drives the game's screens inside the test process: taps go through the event system, and results
// are read from the shown texts, the player data and the ledger table. The helpers find objects by
// name, so one name can stand for several objects, such as the nickname on the home screen and in
// the profile panel. Frames must run between a tap and its check, since the screens change as the
// engine advances. Ledger rows are counted to show that a payment was made once and not merely
// that the balance looks right.
class PanelsTest : public test::GameScenesTest {
 protected:
  // Takes a bare SQL condition and counts over a separate read-only connection, so only rows
  // already committed to the file are seen.
  int64_t Rows(const std::string& where) const {
    SQLite::Database db(dir->file("velquora"), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM t_booking WHERE " + where).getInt64();
  }
  bool Home() {
    engine->LoadScene(content::BOOT_SCENE);
    return RunUntilScene("Garage", 3);
  }
  // Returns one entry for each text found under the name, so the length tells how many places show
  // it; an empty list means none.
  static std::vector<std::string> Texts(const std::string& name) {
    std::vector<std::string> out;
    for (Text* t : FindObjectsOfType<Text>())
      if (t->gameObject()->name() == name) out.push_back(t->text());
    return out;
  }
  // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 50) and (300, 110)
  // give (200, 80). The canvas then turns that point into the screen coordinates a pointer event
  // needs.
  static Vector2 ScreenCentre(GameObject* go) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    const auto c = rt->GetWorldCorners();
    return go->GetComponentInParent<Canvas>()->CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }
  // Clears up to 40 characters before typing, or the new text would be added to the old. The keys
  // go to the event system and not to a named field, so the field must be tapped first.
  static void Type(const std::string& text) {
    for (int i = 0; i < 40; ++i) EventSystem::Get().Key(UiKey::Backspace);
    EventSystem::Get().TextInput(text);
  }
};

TEST_F(PanelsTest, ANewNicknameAndAvatarShowEverywhereAndAfterARestart) {
  ASSERT_TRUE(Home());
  ASSERT_TRUE(Tap("ProfileButton"));
  Frames(2);
  ASSERT_TRUE(Tap("EditNickname"));
  Frames(1);
  ASSERT_TRUE(Tap("InputNickname"));
  Type("Jo");
  ASSERT_TRUE(Tap("ConfirmNickname"));
  Frames(1);
  EXPECT_TRUE(Named("NicknameInvalid")) << "two letters are refused";
  ASSERT_TRUE(Tap("InputNickname"));
  // The blanks around the name must be gone in the result, while the one between the words stays.
  Type("  Night Rider  ");
  ASSERT_TRUE(Tap("ConfirmNickname"));
  Frames(2);
  EXPECT_FALSE(Named("NicknameInvalid"));
  EXPECT_EQ(Texts("NickName"), (std::vector<std::string>{"Night Rider", "Night Rider"})) << "chip and panel";

  HomeContext* home = SceneContext::InScene<HomeContext>(SceneManager::GetActiveScene());
  ASSERT_NE(home, nullptr);
  // Searched by configured id, since the picture compared below is loaded by that same number. The
  // tap then takes the object itself instead of a name.
  AvatarGridItem* four = nullptr;
  for (Transform* t : home->profilePanel->sceneRefs.avatarsScrollView->children())
    if (auto* c = t->gameObject()->GetComponent<AvatarGridItem>(); c && c->avatarCfg.id == 4) four = c;
  ASSERT_NE(four, nullptr);
  ASSERT_TRUE(Tap(four->gameObject()));
  Frames(2);
  EXPECT_TRUE(four->isInUsing);
  const auto sprite4 = Resources::Load<Sprite>("UI/Avatar/4");
  for (const char* where : {"Avatar", "ImageProfile"})
    EXPECT_EQ(Named(where)->GetComponent<Image>()->sprite(), sprite4) << where;
  ASSERT_TRUE(Tap("Close"));
  Frames(2);
  EXPECT_FALSE(home->profilePanel->gameObject()->activeSelf());

  // A new run on the same data directory.
  engine.reset();
  engine = std::make_unique<Engine>();
  DBController::Shutdown();
  RegisterGameScenes();
  ASSERT_TRUE(Home());
  EXPECT_EQ(DataPlayer::getInstance()->getUname(), "Night Rider");
  // The profile panel has not been opened yet in this run, so the name shows once and not twice.
  EXPECT_EQ(Texts("NickName"), (std::vector<std::string>{"Night Rider"}));
  EXPECT_EQ(Named("Avatar")->GetComponent<Image>()->sprite(), sprite4);
  ASSERT_TRUE(Tap("ProfileButton"));
  Frames(2);
  EXPECT_EQ(Texts("NickName"), (std::vector<std::string>{"Night Rider", "Night Rider"}));
  EXPECT_EQ(Named("ImageProfile")->GetComponent<Image>()->sprite(), sprite4);
}

TEST_F(PanelsTest, ARaceCompletesAStageThatIsClaimedOnceForItsGems) {
  ASSERT_TRUE(Home());
  // A career 10 points short of "Score 10000 points in Endless races in all".
  DataAchieve::getInstance()->Post(AchieveType::SINGLE_ENDLESS_TOTAL, 9990);
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(2);
  ASSERT_TRUE(Tap("Mode_ENDLESS"));
  Frames(40);
  ASSERT_TRUE(Tap("NextButton"));
  Frames(2);
  ASSERT_TRUE(Tap("StartButton"));
  ASSERT_TRUE(RunUntilScene("SinglePlay", 3));
  // The career stands at 9990, so these 300 frames of riding have to bring at least 10 points.
  Frames(60 * 5);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(2);
  ASSERT_TRUE(Tap("Exit"));
  Frames(30);
  EXPECT_GE(DataAchieve::getInstance()->getItem(AchieveType::SINGLE_ENDLESS_TOTAL)->progress, 10000);
  ASSERT_TRUE(Tap("Garage"));
  ASSERT_TRUE(RunUntilScene("Garage", 3));
  Frames(20);
  EXPECT_EQ(Texts("Num"), (std::vector<std::string>{"1"})) << "the badge counts the stage";

  // Taken before the claim, so the check below measures what the claim paid, whatever the balance
  // was.
  const int64_t gems = DataPlayer::getInstance()->getNumGem();
  ASSERT_TRUE(Tap("AchieveButton"));
  Frames(90);  // the list scrolls to the entry
  GameObject* claim = Named("ClaimButton");
  ASSERT_NE(claim, nullptr);
  // The position is kept before the first tap because the button may be gone afterwards. The
  // second press then goes to bare coordinates, as a quick double tap would.
  const Vector2 at = ScreenCentre(claim);
  ASSERT_TRUE(Tap(claim));
  Frames(1);
  EventSystem::Get().PointerDown(at);  // the same spot again
  EventSystem::Get().PointerUp(at);
  Frames(20);
  // A claim paid twice would give 20 here.
  EXPECT_EQ(DataPlayer::getInstance()->getNumGem(), gems + 10);
  // This count catches a second payment under any note; the next one pins down the note and the
  // amount of the single row.
  EXPECT_EQ(Rows("event=121"), 1);
  EXPECT_EQ(Rows("event=121 AND note='102_1' AND delta=10"), 1);
  EXPECT_TRUE(Texts("Num").empty()) << "nothing left to claim";

  ASSERT_TRUE(Tap("Close"));
  Frames(2);
  ASSERT_TRUE(Tap("AchieveButton"));
  Frames(30);
  EXPECT_EQ(Named("ClaimButton"), nullptr);
  EXPECT_EQ(Rows("event=121"), 1) << "opening the panel again pays nothing";
}

TEST_F(PanelsTest, TheGemOffersAdPaysARevivedInTheSameRace) {
  // The scripted ad shows without delay and loads in a tenth of a second, so it can finish within
  // the frames run below.
  AdsSdk::Get()->script.instantShow = true;
  AdsSdk::Get()->script.loadSeconds = 0.1;
  engine->LoadScene(content::SINGLE_PLAY_SCENE);
  Frames(60 * 3);
  RaceContext* race = RaceContext::OfActiveScene();
  GameManager* gm = race ? race->gameManager.get() : nullptr;
  ASSERT_NE(gm, nullptr);
  // With no gems the first revive cannot be paid, which is what brings up the offer.
  ASSERT_EQ(DataPlayer::getInstance()->getNumGem(), 0);
  // Ending the race by a direct call makes the crash come at a known frame.
  gm->GameOver();  // the crash
  Frames(30);
  ASSERT_TRUE(Tap("ReviveGem"));
  Frames(2);
  EXPECT_EQ(gm->state, GameManager::RacingGameState::OVER) << "too few gems";
  ASSERT_TRUE(Named("GemPanel")) << "the gem offer opens";
  ASSERT_TRUE(Tap("WatchAdButton"));
  Frames(30);
  const int64_t paid = DataPlayer::getInstance()->getNumGem();
  // The lower bound equals the price of a revive, so one ad is enough to pay for it.
  EXPECT_GE(paid, 20);
  EXPECT_LE(paid, 31);
  EXPECT_EQ(Rows("event=41 AND type=1"), 1);
  const auto received = Texts("Message");
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back(), "Received " + std::to_string(paid) + " Gems");
  // The message and then the offer are closed before the revive button is tapped again.
  ASSERT_TRUE(Tap("CloseButton"));  // the message's OK
  Frames(2);
  ASSERT_TRUE(Tap("Close"));
  Frames(2);
  ASSERT_TRUE(Tap("ReviveGem"));
  Frames(5);
  EXPECT_TRUE(gm->IsPlaying()) << "revived with the gems the ad paid";
  // An ad that paid 25 would leave 5.
  EXPECT_EQ(DataPlayer::getInstance()->getNumGem(), paid - 20);
  EXPECT_EQ(Rows("event=61 AND note='9901_1' AND delta=-20"), 1);
  // Still a single ad row, so the revive was paid from the balance and not by a second ad.
  EXPECT_EQ(Rows("event=41"), 1);
}

}  // namespace
}  // namespace vq
