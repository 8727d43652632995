// The achievements list: each entry shows its current stage, its progress or its claim button, or the
// last stage claimed; a claim pays once, refreshes the entry and the badge; opening the panel scrolls to
// the first claimable entry.
#include <gtest/gtest.h>

#include "OfferFakes.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataShop.h"
#include "game/frontend/AchieveItem.h"
#include "game/frontend/AchieveLayerManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

// Checks achievement entries, the badge and the scrolling panel against the real stores: tests
// post progress, claim through the shop or the entry's button, and then read the texts, visible
// nodes, gem balance and sounds. Entries are assembled by hand in Entry, while the panel test lets
// the manager build its own from a small prefab. An entry doesn't follow claims made elsewhere, so
// a test refreshes it after claiming straight through the shop.
class AchievementsTest : public test::OfferTest {
 protected:
  // Creates the child nodes and components an entry writes to, then passes it the catalogue row of
  // the given type. The parts must be assigned before InitWithConfig, which fills them at once:
  // tests read the texts without running a frame. A type absent from the catalogue would leave the
  // entry unfilled.
  AchieveItem* Entry(AchieveType type) {
    GameObject* go = GameObject::Create("Entry");
    auto* item = go->AddComponent<AchieveItem>();
    auto mk = [&](const char* n) { return GameObject::Create(n, go->transform()); };
    item->textTitle = mk("Title")->AddComponent<Text>();
    item->textDesc = mk("Desc")->AddComponent<Text>();
    item->textNumReward = mk("Reward")->AddComponent<Text>();
    item->nodeReward = mk("RewardNode");
    item->nodeClaimed = mk("Claimed");
    item->buttonClaim = mk("Claim")->AddComponent<Button>();
    item->nodeProgress = mk("Progress");
    item->progressBar = mk("Bar")->AddComponent<Image>();
    item->textProgress = mk("ProgressText")->AddComponent<Text>();
    for (const AchieveConfig& a : RacingGameConfig::instance->AchievesConfig())
      if (a.type == type) item->InitWithConfig(a);
    return item;
  }
  // Reads the node's own flag, whatever its parents' state. An unset reference counts as hidden.
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
  static bool ClaimShown(AchieveItem* i) { return i->buttonClaim->gameObject()->activeSelf(); }
};

TEST_F(AchievementsTest, AnEntryShowsItsStageProgressOrClaimAndTheLastStageOnceAllAreClaimed) {
  // Collector: own 2, 3, 5, 7 bikes for 10, 20, 40, 80 gems.
  DataAchieve::getInstance()->Post(AchieveType::BUY_BIKE, 5);
  // Claims stages 0 and 1 for 10 + 20 = 30 gems, which leaves stage 2, with its goal of 5, as the
  // current one.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(DataShop::ClaimAchieve(AchieveType::BUY_BIKE, i), ShopResult::Done);
  AchieveItem* bikes = Entry(AchieveType::BUY_BIKE);
  EXPECT_EQ(bikes->textTitle->text(), "Big Collector");
  EXPECT_EQ(bikes->textDesc->text(), "Own 5 bikes") << "%g is the goal";
  EXPECT_EQ(bikes->textNumReward->text(), "40");
  EXPECT_TRUE(ClaimShown(bikes));
  EXPECT_FALSE(Shown(bikes->nodeProgress));

  bikes->Claim();
  // The 30 gems from the first two claims plus this stage's 40.
  EXPECT_EQ(DataPlayer::getInstance()->getNumGem(), 70);
  EXPECT_EQ(sounds.jingles, 1);
  EXPECT_FALSE(ClaimShown(bikes)) << "7 bikes not reached";
  EXPECT_TRUE(Shown(bikes->nodeProgress));
  EXPECT_EQ(bikes->textProgress->text(), "5/7");
  bikes->Claim();  // a second tap
  EXPECT_EQ(DataPlayer::getInstance()->getNumGem(), 70);
  // Two claims through the shop and one through the button; the second tap adds no row.
  EXPECT_EQ(LedgerRows(121), 3);
  EXPECT_EQ(sounds.jingles, 1) << "nothing to claim: no sound";

  DataAchieve::getInstance()->Post(AchieveType::BUY_BIKE, 7);
  ASSERT_EQ(DataShop::ClaimAchieve(AchieveType::BUY_BIKE, 3), ShopResult::Done);
  // The shop call above bypassed the entry, so it still shows the unclaimed stage until it is
  // refreshed.
  bikes->refreshStatus();
  EXPECT_TRUE(Shown(bikes->nodeClaimed));
  EXPECT_FALSE(Shown(bikes->nodeReward));
  EXPECT_FALSE(ClaimShown(bikes));
  EXPECT_EQ(bikes->textTitle->text(), "Full Garage") << "the last stage's texts";
  EXPECT_EQ(bikes->textNumReward->text(), "80");
}

TEST_F(AchievementsTest, ProgressReadsAsTheCountTypeSays) {
  AchieveItem* sprint = Entry(AchieveType::SINGLE_DISTANCE);  // a best time, never posted
  // For a best time, smaller is better, so an unset one shows a dash; a zero would look like an
  // unbeatable result.
  EXPECT_EQ(sprint->textProgress->text(), "-/330");
  EXPECT_LT(sprint->progressBar->fillAmount(), 0.01f);
  DataAchieve::getInstance()->Post(AchieveType::SINGLE_ENDLESS, 750);
  AchieveItem* endless = Entry(AchieveType::SINGLE_ENDLESS);
  EXPECT_EQ(endless->textProgress->text(), "750/1000");
  EXPECT_FLOAT_EQ(endless->progressBar->fillAmount(), 0.75f);
  // The arguments are progress, then goal. BIG fills by progress over goal, 30/40 = 0.75; SMALL
  // turns the ratio round, 200/400 = 0.5, so the bar grows as the time falls.
  EXPECT_FLOAT_EQ(AchieveItem::Fill(AchieveCountType::BIG, 30, 40), 0.75f);
  EXPECT_FLOAT_EQ(AchieveItem::Fill(AchieveCountType::SMALL, 400, 200), 0.5f);
  EXPECT_EQ(AchieveItem::Describe("In %g s, then %g again", 200), "In 200 s, then 200 again");
}

TEST_F(AchievementsTest, TheBadgeCountsClaimableAchievementsAndDropsAfterAClaim) {
  GameObject* button = GameObject::Create("AchieveButton");
  auto* badge = button->AddComponent<ButtonAchieve>();
  badge->numNode = GameObject::Create("Badge", button->transform());
  badge->numText = GameObject::Create("Num", button->transform())->AddComponent<Text>();
  Frames(20);
  EXPECT_FALSE(badge->numNode->activeSelf());
  DataAchieve::getInstance()->Post(AchieveType::SINGLE_ENDLESS, 1200);
  DataAchieve::getInstance()->Post(AchieveType::BUY_UPGRADE, 5);
  AchieveItem* endless = Entry(AchieveType::SINGLE_ENDLESS);
  // Switching the button off and on makes the badge count again, now with the progress posted
  // above.
  button->SetActive(false);
  button->SetActive(true);
  Frames(20);
  EXPECT_EQ(badge->num, 2);
  EXPECT_TRUE(badge->numNode->activeSelf());
  EXPECT_EQ(badge->numText->text(), "2");
  // 1200 passes the endless goal of 1000 but not the next one, so this claim takes the achievement
  // off the count: 2 becomes 1.
  endless->Claim();
  // The badge recounts after a delay: the old number still stands after 6 frames and the new one
  // is there after 14.
  Frames(6);
  EXPECT_EQ(badge->num, 2) << "0.2 s later";
  Frames(8);
  EXPECT_EQ(badge->num, 1);
}

TEST_F(AchievementsTest, OpeningScrollsToTheFirstClaimableEntry) {
  // The arguments are the entry's position counted from 1, the number of entries and the view
  // height; an entry takes 140. The fourth starts at 3 * 140 = 420. The ninth would start at 1120
  // but is held at 1400 - 520 = 880, where the list ends.
  EXPECT_FLOAT_EQ(AchieveLayerManager::ScrollTarget(4, 10, 520), 420);
  EXPECT_FLOAT_EQ(AchieveLayerManager::ScrollTarget(9, 10, 520), 10 * 140 - 520);
  EXPECT_FLOAT_EQ(AchieveLayerManager::ScrollTarget(1, 10, 520), 0);

  // Entries in catalogue order: bike, upgrade, endless, endless total...; the fourth can be claimed.
  DataAchieve::getInstance()->Post(AchieveType::SINGLE_ENDLESS_TOTAL, 10000);
  GameObject* panel = GameObject::Create("Panel");
  GameObject* view = GameObject::Create("View", panel->transform());
  EnsureRectTransform(view)->setSizeDelta({1000, 520});
  GameObject* content = GameObject::Create("Content", view->transform());
  auto* mgr = panel->AddComponent<AchieveLayerManager>();
  // Content and prefab are assigned after the component is added, so they must be in place before
  // the first frame runs.
  mgr->content = EnsureRectTransform(content);
  mgr->itemPre = Prefab{"Entry", [](GameObject& e) {
                          auto* item = e.AddComponent<AchieveItem>();
                          // Only the claim button is supplied; the entry's texts and progress
                          // nodes stay unset in this test.
                          item->buttonClaim = GameObject::Create("Claim", e.transform())->AddComponent<Button>();
                        }};
  Frames(90);
  ASSERT_EQ(mgr->items.size(), RacingGameConfig::instance->AchievesConfig().size());
  // The fourth entry again gives 3 * 140 = 420. This needs at least seven entries: with six the
  // scroll would stop at 840 - 520 = 320.
  EXPECT_NEAR(mgr->content->anchoredPosition().y, 420, 0.5f);
}

}  // namespace
}  // namespace vq
