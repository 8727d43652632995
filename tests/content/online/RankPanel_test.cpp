// The leaderboard panel as laid out for the home and race scenes, fed from the leaderboard client's
// cache and the event bus: tabs and periods, what each row shows, the own row scrolled into view, and
// the race scene's copy that the session manager fixes to its mode and shows from the result panel.
#include <gtest/gtest.h>

#include <cstring>

#include "content/online/OnlinePanels.h"
#include "content/scenes/Scenes.h"
#include "game/common/GenericDictionary.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/online/OnlinePanelServices.h"
#include "game/online/ProfileController.h"
#include "game/online/RankController.h"
#include "game/online/RankFormat.h"
#include "game/online/RankLevelTab.h"
#include "game/online/RankPeriod.h"
#include "game/online/RankPracticeItem.h"
#include "game/online/RankPracticePanel.h"
#include "game/online/TimeManager.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

// A fixed noon makes the ages in the rows exact: 27 hours earlier is 09:00 on the day before,
// which reads "Yesterday".
const DateTime kNow = DateTime::FromParts(2025, 3, 4, 12, 0, 0);

// The tests drive the panel from both ends. Board() fills the client's cache and Receive()
// announces a reply, as a finished fetch would, while Rows(), Requests() and chosen show what the
// panel drew, asked for and sent. Since real fetches fail at once, the lists change only when a
// test changes them.
class RankPanelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
    TimeManager::getInstance()->SetDateTime(kNow);
    RacingGameConfig::SetHomeUrl("http://127.0.0.1:1/velquora");  // nothing listens: fetches fail at once
    GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
    ProfileController::LoadLocalProfile();
    // This id is 2^32 + 5. Cut to 32 bits it would become 5, so the own row is recognised only if
    // the full 64 bits survive.
    DataPlayer::getInstance()->setUid(4294967301);
    ranks = GameObject::Create("RankController")->AddComponent<RankController>();
    canvas = CreateCanvas("Canvas");
    NotificationCenter::getInstance()->Register(NotificationCenter::RANK_LEVEL_CHOOSE,
                                                DelegateNoti::bind<&RankPanelTest::OnChoose>(this));
  }
  void TearDown() override {
    // The binding holds a pointer to this fixture, so it is removed before the fixture goes away.
    // It must name the same method and object as the one registered in SetUp.
    NotificationCenter::getInstance()->UnRegister(NotificationCenter::RANK_LEVEL_CHOOSE,
                                                  DelegateNoti::bind<&RankPanelTest::OnChoose>(this));
    engine.reset();
    DBController::Shutdown();
    TimeManager::getInstance()->Reset();
    RacingGameConfig::SetHomeUrl(RacingGameConfig::DEFAULT_HOME_URL);
    EngineTest::TearDown();
  }
  void OnChoose(GenericDictionary* p) { chosen.push_back(p->GetValue<int>("level")); }

  // Rewrites the cached list in place, through the reference the client returns, and tells nobody.
  // A panel that is already open needs Receive() afterwards. Row i gets rank i + 1 and score 1000
  // - i; mine is the zero-based row that carries the player's own id, and the default -1 matches
  // no row.
  void Board(int level, int days, int rows, int mine = -1) {
    auto& list = ranks->getRankPractice(level, days);
    list.clear();
    for (int i = 0; i < rows; ++i)
      list.emplace_back(i + 1, i == mine ? 4294967301 : 100 + i, "r" + std::to_string(i), 2, 0, 1000 - i, kNow);
  }
  // The payload lives on the stack, so a listener may use it during Notify() but must not keep the
  // pointer.
  void Receive(int level) {
    GenericDictionary p;
    p.Add("level", level);
    NotificationCenter::getInstance()->Notify(NotificationCenter::RANK_RECEIVE, &p);
  }
  // Lists the rows in child order. Rows marked for destruction can still hang under the content
  // node after a rebuild, so they are skipped; otherwise old and new rows would be counted
  // together.
  std::vector<RankPracticeItem*> Rows(RankPracticePanel* panel) {
    std::vector<RankPracticeItem*> out;
    Transform* c = panel->content->transform();
    for (int i = 0; i < c->childCount(); ++i)
      if (GameObject* go = c->GetChild(i)->gameObject(); !go->isBeingDestroyed())
        if (auto* item = go->GetComponent<RankPracticeItem>()) out.push_back(item);
    return out;
  }
  // Counts the requests from the captured log. The whole line must match once its line ending is
  // stripped, and the line names the mode but not the period, so requests for one day and for
  // seven days of a mode add up.
  int Requests(int level) {
    int n = 0;
    const std::string line = "RankController._RequestForLevel " + std::to_string(level);
    for (std::string l : Log::Captured()) {
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      if (l == line) ++n;
    }
    return n;
  }

  RankController* ranks = nullptr;
  Canvas* canvas = nullptr;
  std::vector<int> chosen;
};

TEST_F(RankPanelTest, TheHomePanelOpensOnEndlessWithFourTabsShowingTheCacheThenTheFreshList) {
  // Three rows are cached before the panel opens and five arrive later, so the row count tells
  // which list is on show.
  Board(9901, 1, 3);
  GameObject* go = content::BuildHomeRankPanel(canvas->transform());
  auto* panel = go->GetComponent<RankPracticePanel>();
  go->SetActive(true);
  Frames(2);

  std::vector<RankLevelTab*> tabs = panel->levelsNode->GetComponentsInChildren<RankLevelTab>();
  ASSERT_EQ(tabs.size(), 4u);
  EXPECT_EQ(tabs[0]->_level, 9901);
  EXPECT_EQ(tabs[1]->_level, 9902);
  EXPECT_EQ(tabs[2]->_level, 9903);
  // The mode numbers are not consecutive: the fourth tab is 9905, and no tab carries 9904.
  EXPECT_EQ(tabs[3]->_level, 9905);
  EXPECT_EQ(tabs[1]->title->text(), "TIME ATTACK");
  // Tabs are stacked downwards, 100 units apart, so y falls from one to the next.
  EXPECT_EQ(tabs[1]->transform()->localPosition().y - tabs[0]->transform()->localPosition().y, -100.0f);
  EXPECT_EQ(chosen, std::vector<int>{9901}) << "the ENDLESS tab is chosen when the panel starts";
  EXPECT_EQ(tabs[0]->button->color(), Color::white());
  EXPECT_EQ(tabs[1]->button->color(), Color(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(tabs[0]->title->gameObject()->activeSelf());
  EXPECT_FALSE(tabs[1]->title->gameObject()->activeSelf());
  EXPECT_EQ(Rows(panel).size(), 3u) << "the cached list at once";
  EXPECT_EQ(Requests(9901), 1);
  EXPECT_TRUE(panel->loadingNode->activeSelf()) << "the fetch failed: the loading mark stays";

  Board(9901, 1, 5);
  // The cache must be filled before the reply is announced, because the announcement is what makes
  // the panel read it again.
  Receive(9901);
  Frames(1);
  EXPECT_EQ(Rows(panel).size(), 5u);
  EXPECT_FALSE(panel->loadingNode->activeSelf());

  // Another mode's reply leaves the list alone; the chosen tab again sends but neither rebuilds nor asks.
  const auto before = Rows(panel);
  Board(9902, 1, 1);
  Receive(9902);
  tabs[0]->GetComponent<Button>()->Click();
  Frames(1);
  // Compares the row objects and not their contents, so a rebuild that showed the same data would
  // count as a change too.
  EXPECT_EQ(Rows(panel), before);
  // The second 9901 comes from the click: the tab still announces itself although its mode was
  // already showing.
  EXPECT_EQ(chosen, (std::vector<int>{9901, 9901}));
  EXPECT_EQ(Requests(9901), 1);
}

TEST_F(RankPanelTest, TabsAndPeriodsShowTheCachedBoardAtOnceAndAskForTheFreshOne) {
  // The two periods of this mode get lists of different lengths, so 2 rows mean the one-day board
  // and 4 rows the seven-day board.
  Board(9902, 1, 2);
  Board(9902, 7, 4);
  GameObject* go = content::BuildHomeRankPanel(canvas->transform());
  auto* panel = go->GetComponent<RankPracticePanel>();
  go->SetActive(true);
  Frames(2);
  std::vector<RankLevelTab*> tabs = panel->levelsNode->GetComponentsInChildren<RankLevelTab>();
  tabs[1]->GetComponent<Button>()->Click();
  Frames(1);
  EXPECT_EQ(panel->level, 9902);
  EXPECT_EQ(Rows(panel).size(), 2u);
  EXPECT_EQ(Requests(9902), 1);
  EXPECT_TRUE(panel->loadingNode->activeSelf());
  EXPECT_EQ(tabs[1]->button->color(), Color::white());
  EXPECT_EQ(tabs[0]->button->color(), Color(0.5f, 0.5f, 0.5f));

  std::vector<RankPeriod*> periods = go->GetComponentsInChildren<RankPeriod>();
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(periods[1]->daysRange, 7);
  periods[1]->GetComponent<Button>()->Click();
  Frames(1);
  EXPECT_EQ(panel->daysRange, 7);
  EXPECT_EQ(Rows(panel).size(), 4u);
  // One request came from choosing the tab and one from changing the period, as both are logged
  // under the mode alone.
  EXPECT_EQ(Requests(9902), 2);
  EXPECT_TRUE(periods[1]->selected);
  EXPECT_EQ(periods[1]->button->GetComponent<Image>()->color(), Color::white());
  EXPECT_EQ(periods[0]->button->GetComponent<Image>()->color(), Color(0, 1, 0));

  // Hiding the panel must take it off the event bus. The count covers all listeners for this
  // event, so 0 also shows that nothing else in the fixture registered for it.
  go->SetActive(false);
  EXPECT_EQ(NotificationCenter::getInstance()->CountOf(NotificationCenter::RANK_RECEIVE), 0u)
      << "a hidden panel hears nothing";
}

TEST_F(RankPanelTest, TheOwnRowIsHighlightedAndScrolledIntoView) {
  // With rows of 100 in a view of 600, row 30 begins at 3000, and the target of 2800 leaves 200
  // units of earlier rows above it. Row 49 would give 4700 by the same distance, but 50 rows end
  // at 5000, so the furthest scroll is 5000 - 600 = 4400. Three rows are 300 high and fit, which
  // gives 0.
  EXPECT_EQ(rank_format::ScrollTarget(30, 50, 100, 600), 2800);
  EXPECT_EQ(rank_format::ScrollTarget(49, 50, 100, 600), 4400) << "clamped to the end";
  EXPECT_EQ(rank_format::ScrollTarget(0, 3, 100, 600), 0) << "a short list does not scroll";

  // The own row is at index 30, so it has rank 31 and lies well below the first screen.
  Board(9901, 1, 50, 30);
  GameObject* go = content::BuildHomeRankPanel(canvas->transform());
  auto* panel = go->GetComponent<RankPracticePanel>();
  go->SetActive(true);
  Frames(3);
  const auto rows = Rows(panel);
  ASSERT_EQ(rows.size(), 50u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->bg->gameObject()->activeSelf(), i == 30) << i;
  // The view's height comes from the layout, so the expected offset follows a change in the
  // panel's size.
  const float view = panel->scrollView->rect().height;
  EXPECT_FLOAT_EQ(panel->content->anchoredPosition().y, rank_format::ScrollTarget(30, 50, 100, view));
  // A fixed lower bound beside the computed one: if both sides above were 0, the equality would
  // hold without any scrolling.
  EXPECT_GT(panel->content->anchoredPosition().y, 2000);
}

TEST_F(RankPanelTest, ARowShowsRankNameLevelScoreAgeAvatarAndCrown) {
  GameObject* go = content::BuildHomeRankPanel(canvas->transform());
  auto* panel = go->GetComponent<RankPracticePanel>();
  // A single row is made straight from the panel's row prefab. The panel itself is never
  // activated, so the row is tested without a list or a fetch.
  GameObject* rowObject = Instantiate(panel->itemPre, canvas->transform());
  auto* row = rowObject->GetComponent<RankPracticeItem>();
  struct Case {
    RankDataPracticeItem data;
    int level;
    const char *name, *lvl, *score, *age;
    bool crown, own;
  };
  // In modes 9903 and 9905 the score is a time in milliseconds: 83456 is 1 minute, 23 seconds and
  // 456, shown as "01:23.456", with an hours part once it reaches an hour. In 9901 the same kind
  // of number is shown as it is, so 307009 appears once as "05:07.9" and once as "307009". Ages
  // start at "1 Minutes", even for 30 seconds. Ranks 1 to 3 wear the crown.
  const Case cases[] = {
      {{1, 4294967301, "Mia", 3, 400, 3723004, kNow.AddSeconds(-30)}, 9905, "Mia", "Lv 3", "01:02:03.4", "1 Minutes", true, true},
      {{2, 12345, "", 1, 99, 83456, kNow.AddHours(-5)}, 9903, "u11855869", "Lv 1", "01:23.456", "5 Hours", true, false},
      {{3, 7, "Zed", 16, 0, 307009, kNow.AddHours(-27)}, 9903, "Zed", "Lv 1", "05:07.9", "Yesterday", true, false},
      {{4, 8, "Ann", 2, 10000, 307009, kNow.AddDays(-3)}, 9901, "Ann", "Lv 11", "307009", "3 Days Ago", false, false},
      {{5, 9, "WWWWWWWWWWWWWWWW", 2, 0, 42, kNow.AddDays(-3)}, 9901, "WWWWWWWWWWWWWWWW", "Lv 1", "42", "3 Days Ago", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same row object takes all the cases in turn, so each call must also switch off what the
    // one before switched on: the own-row background after the first case, the crown after the
    // third.
    row->InitWithData(c.data, c.level);
    EXPECT_EQ(row->rankText->text(), std::to_string(c.data.rank));
    EXPECT_EQ(row->nameText->text(), c.name);
    // Asking for the mesh lays the text out, so the character count read next belongs to this name
    // and not to the previous one.
    row->nameText->mesh();
    EXPECT_EQ(row->nameText->characterCount(), static_cast<int>(strlen(c.name))) << "the whole name";
    const Rect box = row->nameText->rectTransform()->rect();
    for (const UIVertex& v : row->nameText->mesh().vertices()) {
      // A glyph may overhang the name's box by 1 unit sideways and 4 units up or down before it
      // counts as running into its neighbours.
      EXPECT_TRUE(v.position.x >= box.xMin() - 1 && v.position.x <= box.xMax() + 1 && v.position.y >= box.yMin() - 4 &&
                  v.position.y <= box.yMax() + 4)
          << "on its one line, clear of the level under it and the score beside it";
      // Stops after the first bad vertex, so one overlong name doesn't report each of its corners.
      // HasFailure() covers the whole test, so an earlier failure also cuts this loop short.
      if (HasFailure()) break;
    }
    EXPECT_EQ(row->lvlText->text(), c.lvl);
    EXPECT_EQ(row->scoreText->text(), c.score);
    EXPECT_EQ(row->timeText->text(), c.age);
    EXPECT_EQ(row->crownIcon->gameObject()->activeSelf(), c.crown);
    EXPECT_EQ(row->bg->gameObject()->activeSelf(), c.own);
    ASSERT_TRUE(row->avatarIcon->sprite());
  }
  TimeManager::getInstance()->Reset();
  row->InitWithData({5, 9, "Old", 1, 0, 1, kNow}, 9901);
  EXPECT_EQ(row->timeText->text(), "1 Minutes") << "while the backend time is unknown";
}

TEST_F(RankPanelTest, ARowWithoutANicknameIsNamedFromAnyIdABoardMaySend) {
  GameObject* go = content::BuildHomeRankPanel(canvas->transform());
  auto* row = Instantiate(go->GetComponent<RankPracticePanel>()->itemPre, canvas->transform())->GetComponent<RankPracticeItem>();
  // The ends of the 64-bit range are the hard cases: INT64_MIN has no positive counterpart in the
  // type, and adding to INT64_MAX overflows. Negative ids must not leave a minus sign in the name
  // either.
  for (int64_t uid : {int64_t{1}, int64_t{12345}, INT64_MAX, INT64_MAX - 100, int64_t{-102}, INT64_MIN}) {
    SCOPED_TRACE(uid);
    row->InitWithData({1, uid, "", 1, 0, 5, kNow}, 9901);
    const std::string& name = row->nameText->text();
    ASSERT_GE(name.size(), 2u);
    EXPECT_EQ(name[0], 'u');
    // The search starts after the leading 'u', and npos means that digits alone follow.
    EXPECT_EQ(name.find_first_not_of("0123456789", 1), std::string::npos) << name;
  }
  EXPECT_EQ(rank_format::DerivedName(12345), "u11855869") << "the names of real ids stay as they were";
}

TEST_F(RankPanelTest, TheRaceCopyHasNoTabsAndIsFixedToTheRacedMode) {
  Board(9905, 1, 2);
  GameObject* go = content::BuildRaceRankPanel(canvas->transform(), 9905);
  auto* panel = go->GetComponent<RankPracticePanel>();
  EXPECT_FALSE(panel->levelsNode);
  Frames(1);
  // Without tabs nothing in the panel chooses a mode, so it is set from outside, before the panel
  // is shown.
  panel->InitLevel(9905);
  go->SetActive(true);
  Frames(2);
  EXPECT_EQ(panel->level, 9905);
  EXPECT_EQ(Rows(panel).size(), 2u);
  EXPECT_TRUE(chosen.empty()) << "no tab is chosen in the race copy";
  panel->Close();
  EXPECT_FALSE(go->activeSelf());
}

// Works on the complete race scene, so it makes no canvas, config or client of its own. It still
// points the home URL at a dead port and restores it afterwards, because that setting is static
// and would reach the next test.
class RaceRankPanelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
    RacingGameConfig::SetHomeUrl("http://127.0.0.1:1/velquora");
  }
  void TearDown() override {
    engine.reset();
    DBController::Shutdown();
    RacingGameConfig::SetHomeUrl(RacingGameConfig::DEFAULT_HOME_URL);
    EngineTest::TearDown();
  }
};

TEST_F(RaceRankPanelTest, TheSessionFixesItsLeaderboardToTheModeAndShowsItFromTheResultPanel) {
  // The scene reads its mode from this preference, so it must be written before the scene loads.
  Prefs::SetInt("single_play_mode", 9903);
  content::RegisterScenes(*engine, {.standInRider = true});
  engine->LoadScene(content::SINGLE_PLAY_SCENE);
  Frames(2);
  RaceContext* race = RaceContext::OfActiveScene();
  ASSERT_TRUE(race);
  GameManager* gm = race->gameManager.get();
  ASSERT_TRUE(gm);
  GameObject* rank = gm->sceneRefs.rankPanel.get();
  ASSERT_TRUE(rank);
  EXPECT_FALSE(rank->activeSelf()) << "hidden once the race starts";
  auto* panel = rank->GetComponent<RankPracticePanel>();
  EXPECT_EQ(panel->level, 9903);
  // The list was asked for although the panel is hidden, so the fetch does not wait for the
  // button.
  EXPECT_TRUE(Log::CapturedContains("RankController._RequestForLevel 9903"));

  Button* button = nullptr;
  // The argument true includes inactive objects. The result menu is not shown yet, so its buttons
  // would be missed without it.
  for (Button* b : gm->sceneRefs.finishMenu->GetComponentsInChildren<Button>(true))
    if (b->gameObject()->name() == "Rank") button = b;
  ASSERT_TRUE(button) << "the result panel has the leaderboard button";
  gm->sceneRefs.finishMenu->SetActive(true);
  button->Click();
  Frames(1);
  EXPECT_TRUE(rank->activeSelf());
  EXPECT_EQ(panel->level, 9903);
}

}  // namespace
}  // namespace vq::test

namespace vq::test {
namespace {

/// A leaderboard source a test controls.
class FakeBoards : public RankBoards {
 public:
  // Records what the panel asks for and returns a copy of the rows. Request() sends no reply, so
  // the panel changes only when the test itself calls Receive().
  std::vector<RankDataPracticeItem> Board(int level, int days) override {
    asked.emplace_back(level, days);
    return rows;
  }
  void Request(int level, int days) override { requested.emplace_back(level, days); }
  std::vector<RankDataPracticeItem> rows;
  std::vector<std::pair<int, int>> asked, requested;
};

TEST_F(RankPanelTest, APanelShowsWhatItsServiceServesAndNothingWithoutOne) {
  GameObject* go = content::BuildRaceRankPanel(canvas->transform(), 9902);
  auto* panel = go->GetComponent<RankPracticePanel>();
  FakeBoards fake;
  fake.rows = {{1, 5, "Fake", 1, 0, 77, kNow}};
  // The fake must be in place before the mode is set and the panel shown, or the first read would
  // go elsewhere. It is a local object, so it has to outlive the panel's use of it.
  panel->boards.Use(fake);
  panel->InitLevel(9902);
  go->SetActive(true);
  Frames(1);
  ASSERT_EQ(Rows(panel).size(), 1u);
  EXPECT_EQ(Rows(panel)[0]->nameText->text(), "Fake");
  // The pair is mode 9902 with a period of one day, which the panel uses when no period has been
  // chosen.
  EXPECT_EQ(fake.requested.back(), std::make_pair(9902, 1));

  panel->boards.Clear();
  Receive(9902);
  Frames(1);
  EXPECT_TRUE(Rows(panel).empty()) << "no leaderboard client, no rows";
  // The fixture does have a real RankController, so a count of 0 shows that the panel doesn't fall
  // back to it.
  EXPECT_EQ(Requests(9902), 0) << "and nothing asked of the real one";
}

}  // namespace
}  // namespace vq::test
