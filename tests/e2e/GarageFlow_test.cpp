// The garage through the real screens with nothing but taps: a bike bought with exactly its price, an
// upgrade the coins do not cover, a colour bought for gems, then the race, which rides that bike in that
// colour.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikeDressUse.h"
#include "game/data/DataBikes.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/PaintItem.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/ui/MessageDialog.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/PointerTaps.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

using test::Named;
using test::Tap;

// Plays one long visit to the garage inside the test process, stepping frames between taps so the
// screens can react. Each step builds on the last: the bike bought leaves no coins for the
// upgrade, and the colour bought is looked for on the bike in the race. Results are checked in the
// live data objects and, through separate read-only connections, in the database file. The
// database controller and the registered prefabs outlive a single test, so both are cleared before
// and after.
class GarageFlowTest : public test::EngineTest {
 protected:
  void SetUp() override {
    // The base class goes first because the engine is used further down.
    EngineTest::SetUp();
    DBController::Shutdown();
    // A fixed screen size gives the taps the same layout on every run.
    UiSystem::Get().SetScreenSize(1280, 720);
    RacingGameConfig::ClearRegisteredPrefabs();
    content::RegisterBikeTemplates();
    content::RegisterScenes(*engine);  // the race rides the chosen bike
  }
  void TearDown() override {
    // The engine is let go while the database is still open, so scene objects are gone before
    // their data is closed.
    engine.reset();
    DBController::Shutdown();
    RacingGameConfig::ClearRegisteredPrefabs();
    EngineTest::TearDown();
  }
  static std::string SceneName() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name : "";
  }
  bool RunUntilScene(const std::string& name, float seconds) {
    // Counts 60 frames to a second, so 3 seconds allow at most 180 steps, and none are taken if
    // the scene is already active. The two frames after the loop let the new scene settle, and the
    // name is then checked again.
    for (int i = 0; i < static_cast<int>(seconds * 60) && SceneName() != name; ++i) Frames(1);
    Frames(2);
    return SceneName() == name;
  }
  /// The child of that name under the active object named parent.
  static GameObject* Under(const std::string& parent, const std::string& child) {
    // Going through the parent picks one control where a name may repeat, such as the
    // UpgradeButton of the handling row.
    GameObject* p = Named(parent);
    Transform* t = p ? p->transform()->Find(child) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static std::string Message() {
    MessageDialog* d = FindObjectOfType<MessageDialog>();
    return d && d->message ? d->message->text() : "";
  }
  int64_t One(const std::string& sql) const {
    // A new connection sees only what the game has committed, so an unsaved change cannot pass.
    // The query must yield a row, as execAndGet throws without one; COUNT always does.
    SQLite::Database db(dir->file("velquora"), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt64();
  }
};

TEST_F(GarageFlowTest, BuyABikeWithExactlyItsPriceFailAnUpgradeBuyAColourAndRaceThem) {
  engine->LoadScene(content::BOOT_SCENE);
  Frames(2);
  ASSERT_TRUE(RunUntilScene(content::HOME_SCENE, 3));
  DataPlayer* player = DataPlayer::getInstance();
  const BikeConfig& hornet = *RacingGameConfig::instance->GetBikeConfig(2);
  // Adds just the difference: with 1000 coins and a price of 5000 it would add 4000. Having
  // exactly the price tests the edge where paying leaves 0. The event differs from BIKE_UNLOCK, so
  // the ledger query below finds only the purchase.
  ASSERT_TRUE(player->AddCoin(hornet.price - static_cast<int>(player->getNumCoin()), BookingEventType::LEVEL_TRY, "t"));
  ASSERT_TRUE(player->AddGem(30, BookingEventType::WATCH_AD, "t"));

  // Into the garage, to the next bike: locked, with its price.
  ASSERT_TRUE(Tap("GarageButton"));
  Frames(2);
  ASSERT_TRUE(Tap("NextBike"));
  Frames(2);
  ASSERT_TRUE(Named("BikeLock"));
  ASSERT_EQ(Under("BuyBike", "Price")->GetComponent<Text>()->text(), std::to_string(hornet.price));
  EXPECT_FALSE(Named("PlayButton")) << "a locked bike cannot be raced";
  ASSERT_TRUE(Tap("BuyBike"));
  Frames(2);
  ASSERT_TRUE(Named("ConfirmButton")) << "asked first";
  // Tapping the price only opens the question; no coins may move before it is confirmed.
  EXPECT_EQ(player->getNumCoin(), hornet.price);
  ASSERT_TRUE(Tap("ConfirmButton"));
  Frames(3);
  EXPECT_EQ(player->getNumCoin(), 0);
  EXPECT_TRUE(DataBikes::getInstance()->hasBike(2));
  // The fallback is 1, so this passes only if the purchase stored the choice.
  EXPECT_EQ(Prefs::GetInt("SelectedBikeId", 1), 2) << "bought and chosen";
  EXPECT_FALSE(Named("BikeLock"));
  ASSERT_TRUE(Named("PlayButton"));
  {
    SQLite::Database db(dir->file("velquora"), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT event, type, delta, result, checksum FROM t_booking WHERE event=111");
    ASSERT_TRUE(q.executeStep()) << "one BIKE_UNLOCK row";
    EXPECT_EQ(q.getColumn(2).getInt64(), -hornet.price);
    EXPECT_EQ(q.getColumn(3).getInt64(), 0);
    // The check value is worked out again from the event, currency, change and resulting balance,
    // so a row with any of these stored differently would not match.
    EXPECT_EQ(q.getColumn(4).getString(),
              DataBooking::Checksum(BookingEventType::BIKE_UNLOCK, MoneyType::COIN, -hornet.price, 0))
        << "its check value verifies";
    EXPECT_FALSE(q.executeStep());
  }

  // An upgrade with no coins left: the coin panel's opener runs and nothing is paid.
  const int64_t rows = One("SELECT COUNT(*) FROM t_booking");
  ASSERT_TRUE(Tap(Under("UpgradeHANDLING", "UpgradeButton")));
  Frames(2);
  ASSERT_TRUE(Tap("ConfirmButton"));
  Frames(2);
  GameObject* coinPanel = Named("CoinPanel");
  ASSERT_NE(coinPanel, nullptr) << "the coin offer opens";
  EXPECT_EQ(One("SELECT COUNT(*) FROM t_booking"), rows);
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(2, BikeUpgradeType::HANDLING), 1);
  // Close is looked up inside this panel so that the tap cannot land on another panel's button of
  // the same name.
  Transform* sheet = coinPanel->transform()->Find("Panel");
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(Tap(sheet->Find("Close")->gameObject()));
  Frames(2);
  EXPECT_FALSE(coinPanel->activeSelf());

  // A colour for 30 gems: previewed, bought, put on.
  ASSERT_TRUE(Tap("TabCOLOR"));
  Frames(2);
  // Both the type and the id must match, because wheel colours are PaintItems too and have ids of
  // their own.
  GameObject* swatch = nullptr;
  for (PaintItem* p : FindObjectsOfType<PaintItem>())
    if (p->decorType == BikeDressType::COLOR && p->colorId == 3) swatch = p->gameObject();
  ASSERT_TRUE(Tap(swatch));
  Frames(2);
  ASSERT_TRUE(Named("BuyDressButton"));
  ASSERT_TRUE(Tap("BuyDressButton"));
  Frames(2);
  EXPECT_EQ(player->getNumGem(), 0);
  EXPECT_TRUE(DataBikeDress::getInstance()->HasDress(2, BikeDressType::COLOR, 3));
  EXPECT_EQ(DataBikeDressUse::getInstance()->getColor(2), 3);
  // The ledger note holds the colour's id, here 3.
  EXPECT_EQ(One("SELECT COUNT(*) FROM t_booking WHERE event=113 AND delta=-30 AND note='3'"), 1);

  // Race: the bike raced is the one bought, wearing the colour bought.
  ASSERT_TRUE(Tap("EndEditButton"));
  Frames(2);
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(2);
  ASSERT_TRUE(Tap("NextButton"));
  Frames(2);
  ASSERT_TRUE(Tap("StartButton"));
  ASSERT_TRUE(RunUntilScene(content::SINGLE_PLAY_SCENE, 5));
  Frames(30);
  RaceContext* race = RaceContext::OfActiveScene();
  ASSERT_NE(race, nullptr);
  BikeControl* bike = race->bike.get();
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->CfgId(), 2);
  const BikeDecorConfig* decor = bike->GetComponent<BikeDecorConfig>();
  ASSERT_NE(decor, nullptr);
  EXPECT_EQ(decor->colorMat->color, decor->getColor(3));
  // Keeps the check above meaningful: if colours 1 and 3 were equal, it could pass on a bike
  // wearing the wrong one.
  EXPECT_NE(decor->getColor(3), decor->getColor(1));
  // The right colour on a material that nothing draws with would not be seen, so this counts the
  // renderers that share that very material.
  int painted = 0;
  for (MeshRenderer* r : bike->gameObject()->GetComponentsInChildren<MeshRenderer>())
    if (r->sharedMaterial == decor->colorMat) ++painted;
  EXPECT_GE(painted, 2) << "the body parts are drawn in it";
  for (DecalProjector* p : decor->AllProjectors()) EXPECT_FALSE(p->gameObject()->activeInHierarchy()) << "decals stay in the garage";
}

}  // namespace
}  // namespace vq
