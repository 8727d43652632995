// Choosing and buying bikes in the garage: the bike on display, what shows for an owned and a locked
// bike, the remembered choice, the list stepping round, and buying with coins.
#include "GarageFixture.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"
#include "game/garage/BikeListItem.h"
#include "game/garage/BikeSelect.h"
#include "game/frontend/HomeContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/ui/ConfirmPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vq::test {
namespace {

// Works the garage through its buttons and SelectBike, then compares the bike on display, the
// visible nodes, the remembered id and the stored data. Each test opens the garage before it uses
// the selection. The selected id can be read at once, but a frame is run before nodes and display
// objects are checked. A purchase passes through a confirmation panel, and coins, ownership and
// ledger rows must agree afterwards.
class BikeSelectTest : public GarageTest {
 protected:
  // False means either hidden or not there at all. Each name used with it is also expected to be
  // shown somewhere in these tests, which proves that the name exists.
  static bool Shown(const std::string& name) {
    const GameObject* go = GameObject::Find(name);  // active objects only
    return go && go->activeInHierarchy();
  }
  int DisplayedBikes() const {
    int n = 0;
    // Skips bikes already marked for destruction, since they can still be found by tag until they
    // are removed.
    for (GameObject* b : GameObject::FindGameObjectsWithTag("Player")) n += !b->isBeingDestroyed();
    return n;
  }
};

TEST_F(BikeSelectTest, OpensOnTheRememberedBikeOrOnBikeOneForAnIdTheCatalogueLacks) {
  struct Case {
    int stored, shown;
  };
  // The garage is opened again for each stored id. 1 and 3 are in the catalogue and are shown as
  // they are, while 77 and -4 are not and fall back to 1.
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{77, 1}, Case{-4, 1}}) {
    Prefs::SetInt(BikeSelect::SELECTED_BIKE_KEY, c.stored);
    OpenGarage();
    ASSERT_NE(select(), nullptr);
    EXPECT_EQ(select()->SelectedBikeId(), c.shown) << "stored " << c.stored;
    const BikeControl* bike = select()->CurrentBike() ? select()->CurrentBike()->GetComponent<BikeControl>() : nullptr;
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->CfgId(), c.shown);
    ASSERT_NE(events.Last("bike_select"), nullptr);
    EXPECT_EQ(events.Last("bike_select")->id, c.shown);
  }
}

TEST_F(BikeSelectTest, NextAndPreviousStepRoundTheCatalogue) {
  OpenGarage(true);
  const auto& bikes = RacingGameConfig::instance->BikesConfig();
  const int n = static_cast<int>(bikes.size());
  // Four entries keep the cases apart: positions 0, 1, 2 and the last one are then all different
  // bikes.
  ASSERT_GE(n, 4);
  struct Case {
    int from;
    bool next;
    int to;
  };
  // Takes ids by position from the catalogue, so the test does not assume that they are
  // consecutive. The first two cases wrap round the ends, the other two step inside.
  const Case cases[] = {{bikes[static_cast<size_t>(n - 1)].id, true, bikes[0].id},
                        {bikes[0].id, false, bikes[static_cast<size_t>(n - 1)].id},
                        {bikes[1].id, true, bikes[2].id},
                        {bikes[2].id, false, bikes[1].id}};
  for (const Case& c : cases) {
    // Sets the starting bike directly, so a case does not depend on where the one before it ended.
    select()->SelectBike(c.from);
    if (c.next) ButtonNamed("NextBike")->Click();
    else ButtonNamed("PrevBike")->Click();
    EXPECT_EQ(select()->SelectedBikeId(), c.to) << c.from << (c.next ? " next" : " previous");
    Frames(1);
    EXPECT_EQ(DisplayedBikes(), 1) << "the previous display bike is gone";
  }
}

TEST_F(BikeSelectTest, ALockedBikeShowsItsPriceLockAndBuyButtonAndIsNeverRemembered) {
  OpenGarage();
  EXPECT_FALSE(Shown("CarsNode")) << "the showroom view";
  select()->SelectBike(4);
  Frames(1);
  EXPECT_TRUE(Shown("CarsNode")) << "a locked bike opens the editing view";
  EXPECT_TRUE(Shown("BuyBike"));
  EXPECT_TRUE(Shown("BikeLock"));
  EXPECT_FALSE(Shown("PlayButton"));
  EXPECT_EQ(select()->sceneRefs.priceText->text(), std::to_string(RacingGameConfig::instance->GetBikeConfig(4)->price));
  // Choosing bike 4 must leave the key alone. The default of 1 makes a key that was never written
  // read the same as a stored 1.
  EXPECT_EQ(Prefs::GetInt(BikeSelect::SELECTED_BIKE_KEY, 1), 1) << "the remembered bike stays the owned one";

  select()->SelectBike(1);
  Frames(1);
  EXPECT_FALSE(Shown("BuyBike"));
  EXPECT_FALSE(Shown("BikeLock"));
  EXPECT_TRUE(Shown("PlayButton"));

  // Leaving the garage with a locked bike on display goes back to the remembered one.
  select()->SelectBike(6);
  ButtonNamed("EndEditButton")->Click();
  Frames(1);
  EXPECT_EQ(select()->SelectedBikeId(), 1);
  EXPECT_FALSE(Shown("CarsNode"));
}

TEST_F(BikeSelectTest, TheDisplayBikeIsForShowOnly) {
  OpenGarage();
  GameObject* bike = select()->CurrentBike();
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(DisplayedBikes(), 1);
  // Without a rigid body, physics has nothing to move, and with the control disabled the bike does
  // not drive itself.
  EXPECT_EQ(bike->GetComponent<Rigidbody>(), nullptr);
  EXPECT_FALSE(bike->GetComponent<BikeControl>()->enabled());
  // Passing true takes in inactive children as well, here and in the layer check below.
  for (AudioSource* a : bike->GetComponentsInChildren<AudioSource>(true)) EXPECT_FALSE(a->isPlaying());
  const int layer = LayerMask::NameToLayer("Bike");
  // A layer name that is not known gives a negative number, and comparing the children with that
  // would prove nothing.
  ASSERT_GE(layer, 0);
  for (Transform* t : bike->GetComponentsInChildren<Transform>(true)) EXPECT_EQ(t->gameObject()->layer(), layer);
  const Vector3 start = bike->transform()->position();
  // One second of frames. The tolerance allows for float rounding but not for a visible drift.
  Frames(60);
  EXPECT_LT((bike->transform()->position() - start).magnitude(), 1e-4f) << "nothing moves it";
}

TEST_F(BikeSelectTest, BuyingWithExactlyThePriceLeavesNoCoinsAndMakesTheBikeTheRememberedOne) {
  OpenGarage();
  const int price = RacingGameConfig::instance->GetBikeConfig(2)->price;
  // Exactly the price is the lowest balance that may buy. The next test takes one coin less and
  // must be refused.
  SetCoins(price);
  select()->SelectBike(2);
  ButtonNamed("BuyBike")->Click();
  Frames(1);
  ConfirmPanel* confirm = Confirmation();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->title->text(), "Confirm");
  EXPECT_EQ(confirm->content->text(), "Spend " + std::to_string(price) + " to unlock the bike?");
  EXPECT_EQ(player()->getNumCoin(), price) << "nothing is paid before the confirmation";
  confirm->OnConfirm();
  Frames(1);
  EXPECT_EQ(player()->getNumCoin(), 0);
  EXPECT_TRUE(DataBikes::getInstance()->hasBike(2));
  EXPECT_EQ(Prefs::GetInt(BikeSelect::SELECTED_BIKE_KEY, 1), 2);
  ASSERT_NE(events.Last("bike_buy"), nullptr);
  EXPECT_EQ(events.Last("bike_buy")->id, 2);
  EXPECT_FALSE(Shown("BuyBike"));
  EXPECT_FALSE(Shown("BikeLock"));
  EXPECT_TRUE(Shown("PlayButton"));
  // Looks at the list that is already open, so the entry has to follow the purchase without the
  // garage being opened again.
  for (BikeListItem* item : FindObjectsOfType<BikeListItem>())
    if (item->bikeId == 2) {
      EXPECT_FALSE(item->sceneRefs.lockIcon->activeSelf()) << "its list entry lost its lock";
    }
  // Expects one booking for the purchase, with the price as a negative delta, so a repeated or
  // missing entry fails as well.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=111 AND delta=" + std::to_string(-price) + " AND result=0"), 1);
}

TEST_F(BikeSelectTest, TooFewCoinsOrARefusedWriteSayCoinNotEnoughAndChangeNothing) {
  OpenGarage();
  const int price = RacingGameConfig::instance->GetBikeConfig(3)->price;
  // One coin short, so the refusal has to come at the button, before a confirmation appears.
  SetCoins(price - 1);
  select()->SelectBike(3);
  ButtonNamed("BuyBike")->Click();
  Frames(1);
  EXPECT_EQ(Confirmation(), nullptr);
  EXPECT_EQ(TakeMessage(), "Coin not enough");

  // Enough coins when asked, but the purchase cannot be stored: the player is told, nothing changes.
  SetCoins(price);
  ButtonNamed("BuyBike")->Click();
  Frames(1);
  ASSERT_NE(Confirmation(), nullptr);
  // Counted after SetCoins and just before the confirmation, so rows written by the setup are not
  // taken for part of the purchase.
  const int64_t rows = Count("SELECT COUNT(*) FROM t_booking");
  // Makes SQLite refuse the bike row. RAISE(ABORT) undoes that one statement only, so the coins
  // and the booking stay unchanged only if the purchase is undone as a whole.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_bike BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Confirmation()->OnConfirm();
  Frames(1);
  EXPECT_EQ(TakeMessage(), "Coin not enough");
  EXPECT_EQ(player()->getNumCoin(), price);
  // The balance is checked in memory and in the table, because a failed purchase could leave the
  // two apart.
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='coin'"), price);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), rows);
  EXPECT_FALSE(DataBikes::getInstance()->hasBike(3));
  EXPECT_EQ(events.Count("bike_buy"), 0);
  EXPECT_TRUE(Shown("BuyBike"));
}

TEST_F(BikeSelectTest, TheListHoldsEveryCatalogueBikeWithItsLockAndTheChosenOneMarked) {
  OpenGarage(true);
  const auto items = FindObjectsOfType<BikeListItem>();
  ASSERT_EQ(items.size(), RacingGameConfig::instance->BikesConfig().size());
  select()->SelectBike(5);
  Frames(1);
  for (BikeListItem* item : items) {
    EXPECT_EQ(item->sceneRefs.selected->activeSelf(), item->bikeId == 5) << item->bikeId;
    // Bike 1 is the only one owned here. Bike 5 is selected and still shows its lock, so the mark
    // and the lock do not depend on each other.
    EXPECT_EQ(item->sceneRefs.lockIcon->activeSelf(), item->bikeId != 1) << item->bikeId;
  }
  // Pressing an entry chooses its bike; the list scrolls it into view.
  for (BikeListItem* item : items)
    if (item->bikeId == 7) item->GetComponent<Button>()->Click();
  EXPECT_EQ(select()->SelectedBikeId(), 7);
  // Gives the list time to finish scrolling before its position is measured.
  Frames(40);
  const float view = select()->sceneRefs.scrollView->rect().width;
  const float offset = select()->sceneRefs.content->anchoredPosition().x;
  // Entries are 205 wide, so the right edge of the seventh lies 1435 from the start of the
  // content. In a view 1000 wide the content would have to sit at 1000 - 1435 = -435.
  EXPECT_NEAR(offset, view - 7 * 205.0f, 0.5f) << "the last entry at the view's right edge";
}

}  // namespace
}  // namespace vq::test
