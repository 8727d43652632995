// The profile panel's nickname rules and editing, the avatar cells (use, buy, unlock by ad) and the
// nickname and avatar displays that follow them.
#include <gtest/gtest.h>

#include "OfferFakes.h"
#include "content/ui/UiSprites.h"
#include "game/common/NotificationCenter.h"
#include "game/data/DataAvatars.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/AvatarGridItem.h"
#include "game/frontend/ProfileDisplays.h"
#include "game/frontend/ProfilePanel.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

// Drives the profile panel through direct calls and reads the outcome from the data stores, the
// scene objects and the recording fakes. The nickname table uses static functions and needs no
// fixture. The other tests get a panel from BuildPanel, then act as a player would: edit, confirm,
// cancel, use a cell or watch an ad. The nickname and avatar displays are separate objects, so a
// change in them shows that the notification arrived.
TEST(NicknameRules, ThreeToSixteenUtf16UnitsAfterTrimming) {
  struct Case {
    const char* input;
    const char* trimmed;
    bool valid;
  };
  // The limits are tried on both sides: 2 units fail and 3 pass, 16 pass and 17 fail. Some
  // literals are split in two because a letter such as "a" right after a hex escape would be read
  // as one more hex digit.
  const Case cases[] = {
      {"  ab  ", "ab", false},
      {"abc", "abc", true},
      {"\t Rider One \n", "Rider One", true},
      {"abcdefghijklmnop", "abcdefghijklmnop", true},
      {"abcdefghijklmnopq", "abcdefghijklmnopq", false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true},                             // "été": three units
      {"\xF0\x9F\x8F\x8D", "\xF0\x9F\x8F\x8D", false},                               // one motorbike emoji: two units
      {"\xF0\x9F\x8F\x8D" "a", "\xF0\x9F\x8F\x8D" "a", true},                        // two units and a letter
      {"\xE3\x80\x80" "Ace" "\xC2\xA0", "Ace", true},                                // ideographic and no-break spaces
      {"    ", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfilePanel::Trim(c.input), c.trimmed) << c.input;
    // Validity is asked of the trimmed text, so "  ab  " fails with 2 units although the raw input
    // has 6.
    EXPECT_EQ(ProfilePanel::IsValidNickname(ProfilePanel::Trim(c.input)), c.valid) << c.input;
  }
  // The emoji takes 4 bytes in UTF-8 but a surrogate pair in UTF-16, so two of them are 8 bytes
  // and 4 units. Counting bytes or code points would give 8 or 2.
  EXPECT_EQ(ProfilePanel::Utf16Length("\xF0\x9F\x8F\x8D\xF0\x9F\x8F\x8D"), 4);
}

class ProfileTest : public test::OfferTest {
 protected:
  void SetUp() override {
    OfferTest::SetUp();
    content::RegisterUiSprites();
  }
  // Builds the objects a panel refers to and fills sceneRefs after AddComponent but before the
  // first frame. The two frames then let the panel start up and make its cells before a test looks
  // at them.
  ProfilePanel* BuildPanel() {
    GameObject* root = GameObject::Create("ProfilePanel");
    auto mk = [&](const char* n) { return GameObject::Create(n, root->transform()); };
    ProfilePanel::SceneRefs r;
    r.nicknameDisplay = mk("Display");
    r.inputNickname = mk("Input")->AddComponent<InputField>();
    r.nicknameInvalid = mk("Invalid");
    r.nicknameRules = mk("Rules");
    r.avatarsNode = mk("Avatars");
    r.editNicknameNode = mk("Edit");
    // The grid hangs under avatarsNode, so hiding that node while a nickname is edited hides the
    // cells too.
    r.avatarsScrollView = GameObject::Create("Grid", r.avatarsNode->transform())->transform();
    // The function runs on the cell object it is given, so each cell gets a mark and a lock of its
    // own, and showing one cell's mark leaves the others alone.
    r.avatarItemPrefab = Prefab{"Cell", [](GameObject& cell) {
                                  auto* item = cell.AddComponent<AvatarGridItem>();
                                  item->imageIcon = cell.AddComponent<Image>();
                                  item->selectImage = GameObject::Create("Mark", cell.transform());
                                  item->lockNode = GameObject::Create("Lock", cell.transform());
                                }};
    auto* panel = root->AddComponent<ProfilePanel>();
    panel->sceneRefs = r;
    Frames(2);
    return panel;
  }
  std::vector<AvatarGridItem*> Cells(ProfilePanel* p) {
    std::vector<AvatarGridItem*> out;
    for (Transform* t : p->sceneRefs.avatarsScrollView->children()) out.push_back(t->gameObject()->GetComponent<AvatarGridItem>());
    return out;
  }
  // Finds a cell by catalogue id rather than by position, and gives null when none matches.
  // Callers use the result without a check, so they must ask for an id the grid holds.
  static AvatarGridItem* Cell(const std::vector<AvatarGridItem*>& cells, int id) {
    for (AvatarGridItem* c : cells)
      if (c->avatarCfg.id == id) return c;
    return nullptr;
  }
};

TEST_F(ProfileTest, EditingTakesAValidNicknameShowsTheErrorOtherwiseAndEveryDisplayFollows) {
  ProfilePanel* panel = BuildPanel();
  auto* name = GameObject::Create("Name")->AddComponent<Text>();
  name->gameObject()->AddComponent<NickName>();
  Frames(1);
  EXPECT_EQ(name->text(), DataPlayer::getInstance()->getUname());
  EXPECT_FALSE(panel->sceneRefs.editNicknameNode->activeSelf());
  EXPECT_FALSE(panel->sceneRefs.nicknameRules->activeSelf());

  panel->TouchChangeNickname();
  EXPECT_TRUE(panel->sceneRefs.editNicknameNode->activeSelf());
  EXPECT_TRUE(panel->sceneRefs.nicknameRules->activeSelf());
  EXPECT_FALSE(panel->sceneRefs.avatarsNode->activeSelf());
  EXPECT_EQ(panel->sceneRefs.inputNickname->text(), DataPlayer::getInstance()->getUname());
  // Trims to "Jo", 2 units and so one short of the minimum. The panel must stay in editing with
  // the error shown.
  panel->sceneRefs.inputNickname->setText("  Jo ");
  panel->ConfirmChangeNickname();
  EXPECT_TRUE(panel->sceneRefs.nicknameInvalid->activeSelf());
  EXPECT_TRUE(panel->sceneRefs.editNicknameNode->activeSelf()) << "still editing";
  EXPECT_NE(DataPlayer::getInstance()->getUname(), "Jo");

  // Trims to "Moto Jo", 7 units. The store must receive the trimmed form, not the typed one.
  panel->sceneRefs.inputNickname->setText("  Moto Jo  ");
  panel->ConfirmChangeNickname();
  EXPECT_EQ(DataPlayer::getInstance()->getUname(), "Moto Jo");
  EXPECT_EQ(name->text(), "Moto Jo") << "change_nickname reached the display";
  EXPECT_FALSE(panel->sceneRefs.nicknameInvalid->activeSelf());
  EXPECT_FALSE(panel->sceneRefs.editNicknameNode->activeSelf());
  EXPECT_TRUE(panel->sceneRefs.avatarsNode->activeSelf());

  panel->TouchChangeNickname();
  // This name is valid, so the cancel is all that keeps it out of the store.
  panel->sceneRefs.inputNickname->setText("Someone Else");
  panel->TouchCancelNickname();
  EXPECT_EQ(DataPlayer::getInstance()->getUname(), "Moto Jo") << "cancel stores nothing";
  // One rejected, one accepted and one cancelled edit lead to a single snapshot, counted after the
  // panel closes.
  panel->Close();
  EXPECT_EQ(profile.snapshots, 1) << "the nickname changed: a snapshot";
}

TEST_F(ProfileTest, CellsMarkTheAvatarInUseAndATapMovesTheMarkAndTheDisplays) {
  ProfilePanel* panel = BuildPanel();
  auto cells = Cells(panel);
  // An ASSERT, because the lookups by id below would use a null cell if the grid were incomplete.
  ASSERT_EQ(cells.size(), 16u) << "one cell per catalogue avatar";
  auto* shown = GameObject::Create("Shown")->AddComponent<Image>();
  shown->gameObject()->AddComponent<Avatar>();
  Frames(1);
  EXPECT_TRUE(Cell(cells, 1)->isInUsing);
  EXPECT_TRUE(Cell(cells, 1)->selectImage->activeSelf());
  EXPECT_TRUE(Cell(cells, 7)->lockNode->activeSelf()) << "a priced avatar starts locked";
  EXPECT_FALSE(Cell(cells, 6)->lockNode->activeSelf()) << "a free one never is";

  // Using the avatar already in use still plays the click, which is why the sound count is checked
  // next to the unchanged id.
  Cell(cells, 1)->Use();
  EXPECT_EQ(sounds.clicks, 1);
  EXPECT_EQ(DataPlayer::getInstance()->getAvatar(), 1) << "the one in use: only the click";
  Cell(cells, 3)->Use();
  EXPECT_EQ(DataPlayer::getInstance()->getAvatar(), 3);
  EXPECT_TRUE(Cell(cells, 3)->selectImage->activeSelf());
  EXPECT_FALSE(Cell(cells, 1)->selectImage->activeSelf());
  EXPECT_EQ(shown->sprite(), Resources::Load<Sprite>("UI/Avatar/3"));

  // Switching the object off and on starts a new opening. Avatar 3 was chosen in the earlier one,
  // yet this close takes no snapshot, so a change counts only for the opening it was made in.
  panel->gameObject()->SetActive(false);
  panel->gameObject()->SetActive(true);
  panel->Close();
  EXPECT_EQ(profile.snapshots, 0) << "reopened and closed without a change";
  panel->gameObject()->SetActive(true);
  // Goes from 3 back to 1 within this opening, which is a change, so the close adds the first
  // snapshot.
  Cell(cells, 1)->Use();
  panel->Close();
  EXPECT_EQ(profile.snapshots, 1);

  // An avatar the catalogue lacks: nothing marked, the picture kept.
  panel->gameObject()->SetActive(true);
  // Writes the store directly, past the cells, so the notification has to be sent by hand for
  // cells and displays to look again. The picture stays at avatar 1, the last one chosen through a
  // cell.
  DataPlayer::getInstance()->setAvatar(99);
  NotificationCenter::getInstance()->Notify(NotificationCenter::AVATAR_USE);
  for (AvatarGridItem* c : cells) EXPECT_FALSE(c->isInUsing) << c->avatarCfg.id;
  EXPECT_EQ(shown->sprite(), Resources::Load<Sprite>("UI/Avatar/1"));
}

TEST_F(ProfileTest, ALockedAvatarIsBoughtOnceForItsGemsOrUnlockedByAWatchedAd) {
  ProfilePanel* panel = BuildPanel();
  auto cells = Cells(panel);
  AvatarGridItem* seven = Cell(cells, 7);  // 20 gems
  ASSERT_TRUE(seven->isLocked());
  // The profile cannot pay the 20 gems yet, so the tap must end in the message and never reach the
  // confirmation.
  seven->Use();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Gem Not Enough");
  EXPECT_TRUE(dialogs.confirms.empty());

  // 25 gems added and 5 left after paying 20 also means that the profile started with none.
  DataPlayer::getInstance()->AddGem(25, BookingEventType::WATCH_AD, "");
  seven->Use();
  ASSERT_EQ(dialogs.confirms.size(), 1u);
  EXPECT_EQ(dialogs.confirms[0], "Confirm: Spend 20 Gems to unlock the avatar?");
  // Copied out of the fake so that the same callback can be run twice, as a double tap on the
  // confirm button might do.
  auto confirm = dialogs.pending;
  confirm();
  confirm();  // a second confirmation pays nothing more
  EXPECT_EQ(DataPlayer::getInstance()->getNumGem(), 5);
  EXPECT_EQ(LedgerRows(0), 1);
  EXPECT_EQ(DataPlayer::getInstance()->getAvatar(), 7) << "bought and put on";
  EXPECT_FALSE(seven->lockNode->activeSelf());

  AvatarGridItem* last = Cell(cells, 16);
  last->watchAd();
  EXPECT_EQ(analytics.events.front(), "reward_ad_touch shop_avatars_unlock");
  // Plays a watched ad by hand: the reward, the close, then a repeated close. The frames give any
  // follow-up work time to run, after which the unlock must hold and the completion must be the
  // latest event.
  ads.ad.Earn();
  ads.ad.Close();
  ads.ad.Close();
  Frames(10);
  EXPECT_TRUE(DataAvatars::getInstance()->isOwned(16));
  EXPECT_FALSE(last->lockNode->activeSelf());
  EXPECT_EQ(analytics.events.back(), "reward_ad_complete shop_avatars_unlock");
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text, "Avatars Unlocked");
  EXPECT_EQ(LedgerRows(0), 1) << "an ad unlock moves no money";

  // From here there is no ad object at all, so the tap has to report that it cannot watch and show
  // a message, not use a null ad.
  ads.hasAd = false;
  Cell(cells, 15)->watchAd();
  EXPECT_EQ(analytics.events.back(), "reward_ad_cant_watch shop_avatars_unlock");
  EXPECT_EQ(dialogs.messages.back().text, "Trying to find Ad");
  EXPECT_EQ(dialogs.messages.back().countDown, 2);
  EXPECT_EQ(dialogs.messages.back().over, Cell(cells, 15)->transform()) << "over the cell";
}

}  // namespace
}  // namespace vq
