// The garage's rules on plain numbers: upgrade prices, where the bike list scrolls, how the bars close on
// their targets, how the camera's pitch is held, decal material ids and the ledger notes of purchases.
#include <gtest/gtest.h>

#include "game/data/DataPurchase.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/frontend/RowScroll.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/DressShop.h"
#include "game/garage/MouseOrbit.h"
#include "game/garage/UpgradePrice.h"
#include "game/garage/UpgradeProgressItem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

TEST(GarageRules, UpgradePriceIsTheLevelTimesFivePercentOfTheBaseInWholeHundreds) {
  struct Case {
    int total, level, price;
  };
  const Case cases[] = {
      {100000, 1, 5000}, {100000, 3, 15000}, {12345, 1, 600}, {12345, 2, 1200},
      {2000, 1, 100},    {2000, 9, 900},     {30000, 5, 7500}, {1999, 1, 0},
      {0, 4, 0},         {12345, 9, 5400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpgradePrice(c.total, c.level), c.price) << c.total << " at level " << c.level;
}

class GarageListScroll : public test::EngineTest {};

// The bike list's container, at an offset, moved at once to show entry i of n in a view of width w.
TEST_F(GarageListScroll, TheListScrollsJustFarEnoughToShowTheChosenEntryAndNeverPastItsEnds) {
  struct Case {
    float offset, width;
    int count, index;
    float target;
  };
  const Case cases[] = {
      {0, 600, 10, 5, -630},      // brought in from the right: its right edge at the view's edge
      {-630, 600, 10, 0, 0},      // back to the first entry
      {-630, 600, 10, 4, -630},   // already in view: no movement
      {0, 600, 10, 1, 0},         // the second entry fits in 600 units
      {0, 600, 10, 2, -15},       // the third does not, by 15
      {0, 600, 10, 9, -1450},     // the last entry: the list's end at the view's right edge
      {-1450, 600, 10, 8, -1450},
      {-1450, 600, 10, 6, -1230},  // brought in from the left: its left edge at the view's edge
      {0, 1500, 7, 6, 65},        // a list shorter than the view keeps its end at the view's right edge
      {-100, 1500, 7, 3, 65},
  };
  RectTransform* content = EnsureRectTransform(GameObject::Create("Content"));
  for (const Case& c : cases) {
    content->setAnchoredPosition({c.offset, 0});
    RowScroll::AutoScroll(content, c.width, c.count, c.index, true, BikeSelect::ITEM_WIDTH);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, c.target) << "offset " << c.offset << ", entry " << c.index;
  }
  EXPECT_FLOAT_EQ(RowScroll::Right(600, 5, BikeSelect::ITEM_WIDTH), -630);
  EXPECT_FLOAT_EQ(RowScroll::Left(600, 10, 5, BikeSelect::ITEM_WIDTH), -1025);
}

TEST(GarageRules, BarsCloseTwentyTimesTheFrameTimeOfTheRemainingWayAndNeverOvershoot) {
  EXPECT_FLOAT_EQ(UpgradeProgressItem::Approach(0, 1, 0.01f), 0.2f);
  EXPECT_FLOAT_EQ(UpgradeProgressItem::Approach(0.5f, 0.7f, 0.025f), 0.6f);
  EXPECT_FLOAT_EQ(UpgradeProgressItem::Approach(0.2f, 0.9f, 0.1f), 0.9f) << "a long frame lands on the target";
  EXPECT_FLOAT_EQ(UpgradeProgressItem::Approach(0.8f, 0.4f, 0.02f), 0.64f);
}

TEST(GarageRules, ThePitchIsBroughtIntoOneTurnThenHeldBetweenItsLimits) {
  struct Case {
    float angle, min, max, held;
  };
  const Case cases[] = {{95, 0, 80, 80}, {-5, 0, 80, 0}, {40, 0, 80, 40}, {-370, -20, 20, -10},
                        {370, 0, 80, 10}, {725, 0, 800, 365}, {-800, -1000, 0, -440}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MouseOrbit::ClampAngle(c.angle, c.min, c.max), c.held) << c.angle;
}

TEST(GarageRules, ADecalMaterialsIdIsTheNumberAfterItsFirstUnderscore) {
  const std::pair<const char*, int> cases[] = {{"decal_7", 7},   {"decal_12_shiny", 12}, {"decal", 0},
                                               {"decal_x", 0},   {"decal_", 0},          {"tank_0031", 31},
                                               {"_5", 5},        {"decal_7b", 0}};
  for (auto [name, id] : cases) EXPECT_EQ(BikeDecorConfig::MaterialNameToId(name), id) << name;
}

TEST(GarageRules, PurchasesAreNotedAsTheLedgerExpects) {
  EXPECT_EQ(DressShop::Note(BikeDressType::DECAL, BikeDecalPosType::HEAD, 12), "HEAD_12");
  EXPECT_EQ(DressShop::Note(BikeDressType::COLOR, BikeDecalPosType::HEAD, 12), "12");
  EXPECT_EQ(DressShop::Note(BikeDressType::WHEEL_COLOR, BikeDecalPosType::NULL_POS, 3), "3");
  EXPECT_EQ(DataPurchase::UpgradeNote(BikeUpgradeType::MAX_SPEED, 3), "type_MAX_SPEED_lvl_3");
  EXPECT_EQ(DataPurchase::UpgradeNote(BikeUpgradeType::ACCELERATOIN, 9), "type_ACCELERATOIN_lvl_9");
}

TEST(GarageRules, ColoursFallBackToTheFirstOfTheirKind) {
  BikeDecorConfig decor;
  decor.colors = {{1, Color::Hex(0xff0000)}, {2, Color::Hex(0x00ff00)}};
  decor.wheelColors = {{1, Color::Hex(0x0000ff)}, {4, Color::Hex(0xffffff)}};
  EXPECT_EQ(decor.getColor(2), Color::Hex(0x00ff00));
  EXPECT_EQ(decor.getColor(9), Color::Hex(0xff0000));
  EXPECT_EQ(decor.getWheelColor(4), Color::Hex(0xffffff));
  EXPECT_EQ(decor.getWheelColor(9), Color::Hex(0x0000ff)) << "an unknown wheel colour is the first wheel colour";
  decor.wheelColors.clear();
  EXPECT_EQ(decor.getWheelColor(1), Color::Hex(0xff0000)) << "without wheel colours, the first body colour";
  BikeDecalPosConfig pos;
  EXPECT_EQ(pos.getMaterialById(3), nullptr);
  pos.materials = {std::make_shared<Material>("decal_3"), std::make_shared<Material>("decal_8")};
  pos.materialMap = {{3, pos.materials[0]}, {8, pos.materials[1]}};
  EXPECT_EQ(pos.getMaterialById(8)->name, "decal_8");
  EXPECT_EQ(pos.getMaterialById(5)->name, "decal_3");
}

}  // namespace
}  // namespace vq
