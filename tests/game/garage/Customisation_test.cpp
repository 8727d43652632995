// Restyling an owned bike: the tabs, the colour and wheel-colour swatches, the decal pages, the preview
// on the display bike, owned items put on at once, locked ones bought for 30 gems, and what a bike
// wears put on whenever it is made.
#include "GarageFixture.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikeDressUse.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"
#include "game/garage/BikeDecalGroups.h"
#include "game/garage/BikeDecalItems.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikeDecorTab.h"
#include "game/garage/BikeDecors.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/DecalItem.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/HomeContext.h"
#include "game/garage/PaintItem.h"
#include "platform/core/Engine.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq::test {
namespace {

// Bikes of the catalogue by what they offer: a sport bike with three decal positions (HEAD, CHEST,
// TAIL), a tourer whose panniers (HIP) take four decals, and the chopper without decal positions.
constexpr int kStarter = 1, kSport = 3, kTourer = 4, kChopper = 5;

// Starts on the starter bike with its editing view open and three more bikes owned. Bikes 6 and 7
// stay locked, which the test of a bike not owned relies on.
class CustomisationTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    OpenGarage();
    for (int id : {kSport, kTourer, kChopper}) DataBikes::getInstance()->unlockBike(id);
    ButtonNamed("GarageButton")->Click();
    Frames(2);
  }
  BikeDecors* decors() const { return ctx()->bikeDecors.get(); }
  // Looked up afresh at each call because Choose puts another bike on display; a pointer kept
  // across a Choose would belong to the earlier bike.
  BikeDecorConfig* decor() const { return select()->CurrentBike()->GetComponent<BikeDecorConfig>(); }
  // Passing true also finds swatches in a closed view. Those being destroyed are skipped, since
  // after a rebuild the old and new swatch of one id can exist together.
  PaintItem* Swatch(BikeDressType type, int id) const {
    for (PaintItem* p : FindObjectsOfType<PaintItem>(true))
      if (p->decorType == type && p->colorId == id && !p->gameObject()->isBeingDestroyed()) return p;
    return nullptr;
  }
  std::vector<DecalItem*> DecalItems() const {
    std::vector<DecalItem*> out;
    for (DecalItem* d : FindObjectsOfType<DecalItem>())
      if (!d->gameObject()->isBeingDestroyed()) out.push_back(d);
    return out;
  }
  DecalItem* Decal(int id) const {
    for (DecalItem* d : DecalItems())
      if (d->decalId == id) return d;
    return nullptr;
  }
  // WHEEL_COLOR presses the button TabWHEEL_COLOR. Pressing the tab already open closes the view,
  // and a hidden tab gives a null button, so know the current state before calling.
  void Tab(BikeDressType type) {
    ButtonNamed("Tab" + EnumName(type))->Click();
    Frames(3);
  }
  // False for a missing object as well as an inactive one, so a negative check also passes on a
  // misspelt name.
  bool Shown(const std::string& name) const {
    const GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  void Choose(int bike) {
    select()->SelectBike(bike);
    Frames(3);
  }
};

TEST_F(CustomisationTest, OpeningTheGarageShowsTheBodyColoursWithTheOneInUseMarked) {
  EXPECT_EQ(decors()->SelectedDecorType(), BikeDressType::COLOR);
  EXPECT_TRUE(Shown("ColorList"));
  EXPECT_FALSE(Shown("WheelList"));
  EXPECT_TRUE(ButtonNamed("TabCOLOR")->GetComponent<BikeDecorTab>()->isSelected);
  EXPECT_FALSE(ButtonNamed("TabDECAL")->GetComponent<BikeDecorTab>()->isSelected);
  const auto& offered = decor()->colors;
  int swatches = 0;
  // The expected swatches come from the bike's own config. Colour 1 is in use and owned; the
  // others must show a lock and no mark.
  for (const BikeColorConfig& c : offered) {
    PaintItem* s = Swatch(BikeDressType::COLOR, c.id);
    ASSERT_NE(s, nullptr) << c.id;
    ++swatches;
    EXPECT_EQ(s->colorImage->color(), c.color);
    EXPECT_EQ(s->isSelected, c.id == 1);
    EXPECT_EQ(s->lockNode->activeSelf(), c.id != 1) << "only the bike's own colour is owned from the start";
  }
  EXPECT_GE(swatches, 8);
  EXPECT_TRUE(Shown("PlayButton"));
  EXPECT_FALSE(Shown("BuyDressButton"));
}

TEST_F(CustomisationTest, ALockedColourIsOnlyAPreviewAndComesOffWhenTheViewMovesOn) {
  PaintItem* red = Swatch(BikeDressType::COLOR, 2);
  red->GetComponent<Button>()->Click();
  Frames(1);
  EXPECT_EQ(decor()->colorMat->color, decor()->getColor(2)) << "shown on the display bike";
  EXPECT_TRUE(red->isSelected);
  EXPECT_TRUE(Shown("BuyDressButton"));
  EXPECT_FALSE(Shown("PlayButton"));
  EXPECT_EQ(DataBikeDressUse::getInstance()->getColor(kStarter), 1) << "not put on";
  // The detour through the wheel tab is needed, because pressing the colour tab while it is open
  // would close the view.
  Tab(BikeDressType::WHEEL_COLOR);
  Tab(BikeDressType::COLOR);
  EXPECT_EQ(decor()->colorMat->color, decor()->getColor(1)) << "the colour in use is back";
  EXPECT_TRUE(Swatch(BikeDressType::COLOR, 1)->isSelected);
  EXPECT_TRUE(Shown("PlayButton"));
}

TEST_F(CustomisationTest, LeavingTheGarageTakesAPreviewOffAndItsBuyButtonWithIt) {
  Swatch(BikeDressType::COLOR, 5)->GetComponent<Button>()->Click();
  Frames(1);
  ASSERT_TRUE(Shown("BuyDressButton"));
  // Colour 5 is checked on the bike first, or the return to colour 1 after leaving would prove
  // nothing.
  ASSERT_EQ(decor()->colorMat->color, decor()->getColor(5));
  ButtonNamed("EndEditButton")->Click();
  Frames(3);
  EXPECT_EQ(decor()->colorMat->color, decor()->getColor(1)) << "the showroom shows what the bike wears";
  EXPECT_FALSE(Shown("BuyDressButton"));
  EXPECT_TRUE(Shown("PlayButton"));
}

TEST_F(CustomisationTest, BuyingAColourTakesThirtyGemsAndPutsItOnAtOnce) {
  // One gem above the price: 31 - 30 leaves 1, so a balance simply emptied to zero would be
  // noticed.
  SetGems(31);
  Swatch(BikeDressType::COLOR, 4)->GetComponent<Button>()->Click();
  Frames(1);
  ButtonNamed("BuyDressButton")->Click();
  Frames(1);
  EXPECT_EQ(player()->getNumGem(), 1);
  EXPECT_TRUE(DataBikeDress::getInstance()->HasDress(kStarter, BikeDressType::COLOR, 4));
  EXPECT_EQ(DataBikeDressUse::getInstance()->getColor(kStarter), 4) << "bought while chosen: in use";
  const auto* bought = events.Last("bike_unlock_dress");
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ(bought->type, 1);
  EXPECT_EQ(bought->id, 4);
  EXPECT_EQ(bought->type2, -1) << "a colour's bag has no type_2";
  // The row holds the price as a negative delta and the bare colour id as its note. Exactly 1 also
  // catches a purchase booked twice.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=113 AND type=1 AND delta=-30 AND result=1 AND note='4'"), 1);
  EXPECT_FALSE(Swatch(BikeDressType::COLOR, 4)->lockNode->activeSelf());
  EXPECT_TRUE(Shown("PlayButton"));
  EXPECT_FALSE(Shown("BuyDressButton"));

  // Buying an item already owned charges nothing and tells the views again.
  const int sent = events.Count("bike_unlock_dress");
  // The buy button is hidden by now, so the id is set and the handler called directly. With 1 gem
  // left a second charge could not be paid, so the event and ledger counts are needed to tell this
  // from a refusal.
  menu()->currentDressId = 4;
  menu()->TouchBuyDress();
  EXPECT_EQ(player()->getNumGem(), 1);
  EXPECT_EQ(events.Count("bike_unlock_dress"), sent + 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=113"), 1);
}

TEST_F(CustomisationTest, TooFewGemsSayGemNotEnoughAndNothingChanges) {
  // One gem short of the price, the highest balance that must be refused.
  SetGems(29);
  Swatch(BikeDressType::COLOR, 6)->GetComponent<Button>()->Click();
  Frames(1);
  ButtonNamed("BuyDressButton")->Click();
  Frames(1);
  EXPECT_EQ(TakeMessage(), "Gem Not Enough");
  EXPECT_EQ(player()->getNumGem(), 29);
  EXPECT_FALSE(DataBikeDress::getInstance()->HasDress(kStarter, BikeDressType::COLOR, 6));
  EXPECT_EQ(events.Count("bike_unlock_dress"), 0);
  EXPECT_TRUE(Shown("BuyDressButton"));
}

TEST_F(CustomisationTest, OwnedWheelColoursArePutOnWhenPressed) {
  // Makes the colour owned without a purchase; putting it on is a separate step, left to the press
  // below. Done before the tab opens, so the swatch is expected without a lock.
  DataBikeDress::getInstance()->Unlock(kStarter, BikeDressType::WHEEL_COLOR, 3, 0);
  Tab(BikeDressType::WHEEL_COLOR);
  EXPECT_TRUE(Shown("WheelList"));
  EXPECT_FALSE(Shown("ColorList"));
  PaintItem* gold = Swatch(BikeDressType::WHEEL_COLOR, 3);
  ASSERT_NE(gold, nullptr);
  EXPECT_FALSE(gold->lockNode->activeSelf());
  gold->GetComponent<Button>()->Click();
  Frames(1);
  EXPECT_EQ(DataBikeDressUse::getInstance()->getWheelColor(kStarter), 3);
  EXPECT_EQ(decor()->wheelColorMat->color, decor()->getWheelColor(3));
  EXPECT_TRUE(Shown("PlayButton"));
  // Pressing the open tab again closes the view.
  Tab(BikeDressType::WHEEL_COLOR);
  EXPECT_EQ(decors()->SelectedDecorType(), BikeDressType::NONE);
  EXPECT_FALSE(Shown("DecorsNode"));
}

TEST_F(CustomisationTest, ABikeNotOwnedClosesTheViewAndItsSwatchesDoNothing) {
  Choose(6);
  EXPECT_EQ(decors()->SelectedDecorType(), BikeDressType::NONE);
  EXPECT_FALSE(Shown("DecorsNode"));
  EXPECT_FALSE(Shown("PlayButton"));
  // The lists were rebuilt for it; pressing one of its swatches changes nothing.
  PaintItem* s = Swatch(BikeDressType::COLOR, 3);
  ASSERT_NE(s, nullptr);
  const Color before = decor()->colorMat->color;
  // Called on the item itself, so the item's own handling has to refuse and not merely the closed
  // view.
  s->OnClick();
  Frames(1);
  EXPECT_EQ(decor()->colorMat->color, before);
  EXPECT_EQ(DataBikeDressUse::getInstance()->getColor(6), 1);
  // An owned bike after two locked ones can be restyled again.
  Choose(7);
  Choose(kStarter);
  EXPECT_TRUE(Shown("DecorTabs"));
  // Coming back to an owned bike brings the tabs but leaves the view closed, so this press opens
  // the colours; had they been open, it would close them.
  Tab(BikeDressType::COLOR);
  EXPECT_TRUE(Shown("ColorList"));
}

TEST_F(CustomisationTest, ABikeWithoutDecalPositionsHasNoDecalTabAndAnOpenDecalViewFallsBackToColours) {
  Choose(kSport);
  EXPECT_TRUE(Shown("TabDECAL"));
  Tab(BikeDressType::DECAL);
  EXPECT_EQ(decors()->SelectedDecorType(), BikeDressType::DECAL);
  EXPECT_TRUE(Shown("DecalGroups"));
  // The decal view is open when the chopper, with no positions to page through, is chosen. The
  // view moves to the colours and stays open, unlike for a bike not owned.
  Choose(kChopper);
  EXPECT_FALSE(Shown("TabDECAL"));
  EXPECT_EQ(decors()->SelectedDecorType(), BikeDressType::COLOR);
  EXPECT_TRUE(Shown("ColorList"));
  EXPECT_FALSE(Shown("DecalGroups"));
}

TEST_F(CustomisationTest, TheDecalViewOpensOnTheStoredPageHeldToTheLastPosition) {
  // Pages count from 0, so with three positions the last is 2: the stored 5 is held to 2, and the
  // held value is written back.
  Prefs::SetInt(BikeDecalGroups::DECAL_IDX_KEY, 5);
  Choose(kSport);
  Tab(BikeDressType::DECAL);
  BikeDecalGroups* groups = ctx()->decalGroups.get();
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(decor()->decals.size(), 3u);
  EXPECT_EQ(groups->groupIdx, 2);
  EXPECT_EQ(Prefs::GetInt(BikeDecalGroups::DECAL_IDX_KEY, 0), 2);
  EXPECT_EQ(groups->DecalPosType(), BikeDecalPosType::TAIL);
  EXPECT_EQ(groups->title->text(), "TAIL");
  // The page buttons step round and are not remembered.
  ButtonNamed("NextPage")->Click();
  EXPECT_EQ(groups->DecalPosType(), BikeDecalPosType::HEAD);
  ButtonNamed("PrevPage")->Click();
  ButtonNamed("PrevPage")->Click();
  EXPECT_EQ(groups->DecalPosType(), BikeDecalPosType::CHEST);
  EXPECT_EQ(Prefs::GetInt(BikeDecalGroups::DECAL_IDX_KEY, 0), 2);
}

TEST_F(CustomisationTest, APositionListsNoDecalFirstThenOneItemPerDecal) {
  Prefs::SetInt(BikeDecalGroups::DECAL_IDX_KEY, 2);
  Choose(kTourer);
  Tab(BikeDressType::DECAL);
  BikeDecalGroups* groups = ctx()->decalGroups.get();
  ASSERT_EQ(groups->DecalPosType(), BikeDecalPosType::HIP);
  const BikeDecalPosConfig* hip = decor()->getDecalPosConfig(BikeDecalPosType::HIP);
  ASSERT_EQ(hip->materials.size(), 4u);
  std::vector<int> shown;
  // Inactive items are dropped, so count and order are those on screen: 1 entry for no decal plus
  // 4 materials makes 5.
  for (DecalItem* d : DecalItems())
    if (d->gameObject()->activeInHierarchy()) shown.push_back(d->decalId);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0], 0) << "no decal first";
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(shown[k + 1], BikeDecorConfig::MaterialNameToId(hip->materials[k]->name));
  EXPECT_TRUE(Decal(0)->isSelected);
  EXPECT_FALSE(Decal(0)->lockNode->activeSelf()) << "no decal is always owned";
  EXPECT_TRUE(Decal(shown[1])->lockNode->activeSelf());
}

TEST_F(CustomisationTest, ADecalIsProjectedOnTheBikeAndNoDecalTakesItOff) {
  Prefs::SetInt(BikeDecalGroups::DECAL_IDX_KEY, 1);
  Choose(kSport);
  Tab(BikeDressType::DECAL);
  ASSERT_EQ(ctx()->decalGroups->DecalPosType(), BikeDecalPosType::CHEST);
  const BikeDecalPosConfig* chest = decor()->getDecalPosConfig(BikeDecalPosType::CHEST);
  const int id = BikeDecorConfig::MaterialNameToId(chest->materials[0]->name);
  SetGems(30);
  Decal(id)->GetComponent<Button>()->Click();
  Frames(3);
  // Enabled, baked and a triangle count above zero are checked separately, since a projector can
  // be enabled and still miss the mesh, leaving nothing to draw.
  for (const Ref<DecalProjector>& p : chest->posArr) {
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isActiveAndEnabled()) << "previewed on both sides";
    EXPECT_TRUE(p->baked());
    EXPECT_EQ(p->material, chest->getMaterialById(id));
    EXPECT_GT(p->triangleCount(), 0) << "laid on the tank";
    EXPECT_TRUE(p->decalRenderer()->enabled());
  }
  ButtonNamed("BuyDressButton")->Click();
  Frames(3);
  EXPECT_EQ(player()->getNumGem(), 0);
  EXPECT_TRUE(DataBikeDress::getInstance()->HasDecal(kSport, BikeDecalPosType::CHEST, id));
  EXPECT_EQ(DataBikeDressUse::getInstance()->getDecal(kSport, BikeDecalPosType::CHEST), id);
  const auto* bought = events.Last("bike_unlock_dress");
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ(bought->type, 3);
  // A decal's id does not say where it sits, so the event adds the position, and the ledger note
  // puts its name in front: decal 7 would give CHEST_7.
  EXPECT_EQ(bought->type2, Code(BikeDecalPosType::CHEST));
  EXPECT_EQ(bought->id, id);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=115 AND note='CHEST_" + std::to_string(id) + "'"), 1);

  // The press puts id 0 on without a purchase, which shows here because the balance is already 0.
  Decal(0)->GetComponent<Button>()->Click();
  Frames(3);
  EXPECT_EQ(DataBikeDressUse::getInstance()->getDecal(kSport, BikeDecalPosType::CHEST), 0);
  for (const Ref<DecalProjector>& p : chest->posArr) {
    EXPECT_FALSE(p->enabled()) << "no decal hides the position's projectors";
    EXPECT_FALSE(p->decalRenderer()->enabled());
  }
}

TEST_F(CustomisationTest, WhatABikeWearsIsPutOnWheneverItIsMade) {
  DataBikeDress* dress = DataBikeDress::getInstance();
  DataBikeDressUse* worn = DataBikeDressUse::getInstance();
  dress->Unlock(kSport, BikeDressType::COLOR, 5, 0);
  dress->Unlock(kSport, BikeDressType::WHEEL_COLOR, 2, 0);
  dress->UnlockDecal(kSport, BikeDecalPosType::HEAD, 3);
  worn->Use(kSport, BikeDressType::COLOR, 5);
  worn->Use(kSport, BikeDressType::WHEEL_COLOR, 2);
  worn->UseDecal(kSport, BikeDecalPosType::HEAD, 3);
  // Going to the starter and back makes the sport bike anew, so the dress written to the data
  // above has to be read from there.
  Choose(kStarter);
  Choose(kSport);
  EXPECT_EQ(decor()->colorMat->color, decor()->getColor(5));
  EXPECT_EQ(decor()->wheelColorMat->color, decor()->getWheelColor(2));
  for (const Ref<DecalProjector>& p : decor()->getDecalPosConfig(BikeDecalPosType::HEAD)->posArr) {
    EXPECT_TRUE(p->isActiveAndEnabled());
    // The name is compared because getMaterialById falls back to the first material for an unknown
    // id; a material being set would not prove that decal 3 was found.
    EXPECT_EQ(p->material->name, "decal_3");
    EXPECT_GT(p->triangleCount(), 0);
  }
  for (const Ref<DecalProjector>& p : decor()->getDecalPosConfig(BikeDecalPosType::TAIL)->posArr)
    EXPECT_FALSE(p->enabled()) << "a position without a decal stays bare";
  // Every body-paint part of the bike shows the colour: they share the one material.
  int painted = 0;
  // Compares the material itself, not its colour: a part with its own copy could look right now
  // and miss the next change of colour.
  for (MeshRenderer* r : select()->CurrentBike()->GetComponentsInChildren<MeshRenderer>())
    if (r->sharedMaterial == decor()->colorMat) ++painted;
  EXPECT_GE(painted, 2);
}

}  // namespace
}  // namespace vq::test
