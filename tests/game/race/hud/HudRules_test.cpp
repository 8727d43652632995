/*
 * Tests the HUD's rules as plain functions and models, with no scene or engine. The formatting
 * cases pin down rounding, separators and limits. The label ring and the experience bar keep state
 * between calls, so their tests step them frame by frame; the bar is placed with Reset, given a
 * goal with SetTarget and then moved by Step until it stops animating.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/config/RacingGameConfig.h"
#include "game/race/hud/CurrencyNodes.h"
#include "game/race/hud/ExpBarModel.h"
#include "game/race/hud/HudFormat.h"
#include "game/race/hud/ScoreLabelRing.h"

namespace vq {
namespace {

TEST(HudFormat, NumbersAndDistance) {
  EXPECT_EQ(FormatN(12345.678, 2), "12,345.68");
  EXPECT_EQ(FormatN(1234567, 0), "1,234,567");
  EXPECT_EQ(FormatN(999, 0), "999");
  EXPECT_EQ(FormatN(-1234.5, 1), "-1,234.5");
  EXPECT_EQ(FormatF(59.34, 1), "59.3");
  EXPECT_EQ(FormatF(5231, 1), "5231.0");
  // A tiny negative number rounds to zero and must not keep its minus sign.
  EXPECT_EQ(FormatF(-0.001, 1), "0.0");
  // The choice of decimals depends on the metres and not on the rounded text: 99999 already reads
  // 100.00 but still has two decimals.
  EXPECT_EQ(FormatDistanceKm(99999), "100.00");
  EXPECT_EQ(FormatDistanceKm(100000), "100.0");
  EXPECT_EQ(FormatDistanceKm(1234567), "1,234.6");
  EXPECT_EQ(FormatDistanceKm(0), "0.00");
  EXPECT_EQ(FormatDistanceKm(10000), "10.00");
}

TEST(HudFormat, AScoreBelowZeroIsNoScore) {
  // A distance or marathon race left before its goal stores −1: the player sees a dash, not "−1".
  const std::pair<double, std::string> cases[] = {{-1, NO_SCORE}, {-0.5, NO_SCORE}, {0, "0"}, {0.9, "0"}, {8765.9, "8765"},
                                                  {312000, "312000"}};
  // The sign is tested before the fraction is dropped. So -0.5 gives the dash although it would
  // cut to 0, while 0.9 gives \"0\".
  for (const auto& [score, shown] : cases) EXPECT_EQ(FormatScore(score), shown) << score;
  EXPECT_EQ(std::string(NO_SCORE), "\u2014");
}

TEST(HudFormat, GearLettersAndColours) {
  struct Case {
    bool automatic, neutral;
    int gear;
    float speed;
    const char* text;
    Color color;
  };
  // With an automatic box, a near standstill shows N even in gear 1, and gear 0 shows R once the
  // bike moves. A manual box shows its gear at rest too, and the neutral flag overrides gear 2.
  const Case cases[] = {
      {true, false, 3, 80, "3", GEAR_FORWARD},  {true, false, 1, 1, "N", GEAR_NEUTRAL},
      {true, false, 0, 0, "N", GEAR_NEUTRAL},   {true, false, 0, 5, "R", GEAR_REVERSE},
      {false, true, 2, 50, "N", GEAR_NEUTRAL},  {false, false, 0, 0, "R", GEAR_REVERSE},
      {false, false, 4, 0, "4", GEAR_FORWARD},
  };
  for (const auto& c : cases) {
    const GearDisplay g = GearFor(c.automatic, c.neutral, c.gear, c.speed);
    EXPECT_EQ(g.text, c.text) << c.automatic << c.neutral << c.gear << " " << c.speed;
    EXPECT_EQ(g.color, c.color) << c.text;
  }
}

TEST(HudFormat, NeedleAndNitroButton) {
  // The needle turns 0.05 degrees per unit, from -175 at 0 to 0 at 3500. Beyond that it is
  // limited: -500 would give -200 but stops at -180, and the top end stops at 90.
  EXPECT_FLOAT_EQ(TachometerAngle(0), -175);
  EXPECT_FLOAT_EQ(TachometerAngle(3500), 0);
  EXPECT_FLOAT_EQ(TachometerAngle(99999), 90);
  EXPECT_FLOAT_EQ(TachometerAngle(-500), -180);
  // Both values must be above their limits: exactly 60 or exactly 36 is not enough.
  EXPECT_TRUE(NitroUsable(61, 37));
  EXPECT_FALSE(NitroUsable(60, 100));
  EXPECT_FALSE(NitroUsable(200, 36));
}

TEST(ScoreLabelRing, ElevenNearMissesReuseTheFirstLabelUsed) {
  ScoreLabelRing ring;
  std::vector<int> used;
  // The ring advances before it writes, so the labels used are 1 to 9, then 0, then 1 again.
  for (int i = 0; i < 11; ++i) used.push_back(ring.DisplayScore(100 + i, 0));
  EXPECT_EQ(used.front(), 1) << "the first label used is the second copy";
  EXPECT_EQ(used[9], 0);
  EXPECT_EQ(used[10], used[0]);
  EXPECT_EQ(ring.label(used[10]).text, "+110");
}

TEST(ScoreLabelRing, NewestStaysOpaqueForItsLifeThenFades) {
  ScoreLabelRing ring;
  const int a = ring.DisplayScore(50, ScoreLabelRing::OffsetFor(NearMissSide::Left));
  EXPECT_FLOAT_EQ(ring.label(a).x, -128);
  // Half a second passes with no newer label, and the label stays fully opaque.
  for (int i = 0; i < 30; ++i) ring.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(ring.label(a).alpha, 1);
  EXPECT_NEAR(ring.label(a).y, 37.5f, 1e-3);
  const int b = ring.DisplayScore(70, ScoreLabelRing::OffsetFor(NearMissSide::Right));
  ring.Step(1.0f / 60);
  EXPECT_LT(ring.label(a).alpha, 1) << "an older label fades once a newer one shows";
  EXPECT_FLOAT_EQ(ring.label(b).x, 128);
  // Two more seconds outlast the newest label's time, so it fades as well, and the timer stops at
  // 0 instead of going negative.
  for (int i = 0; i < 120; ++i) ring.Step(1.0f / 60);
  EXPECT_LT(ring.label(b).alpha, 0.01f);
  EXPECT_FLOAT_EQ(ring.timer, 0);
}

TEST(ExpBarModel, GainAcrossTwoLevelsFillsEmptiesAndRefills) {
  ExpBarModel bar;
  // The text counts from the start of the level: 150 is 50 points into a span of 300.
  bar.Reset(150, 2);  // level 2 spans 100..400
  EXPECT_EQ(bar.text(), "50/300");
  EXPECT_NEAR(bar.fill(), 50.0f / 300, 1e-6);
  bar.SetTarget(1000, 4);  // level 4 spans 900..1600
  int levelUps = 0, empties = 0;
  float lastFill = bar.fill();
  // The frame limit ends the loop if the bar never settles, and the check after it then fails.
  for (int i = 0; i < 1000 && bar.animating(); ++i) {
    bar.Step([&] { ++levelUps; });
    // The fill only falls when a level is completed and the bar starts again, so counting the
    // drops counts the refills.
    if (bar.fill() < lastFill) ++empties;
    lastFill = bar.fill();
  }
  EXPECT_FALSE(bar.animating());
  EXPECT_EQ(levelUps, 2);
  EXPECT_EQ(empties, 2);
  EXPECT_EQ(bar.curLevel, 4);
  EXPECT_EQ(bar.expFloor, 900);
  EXPECT_EQ(bar.expCeil, 1600);
  EXPECT_FLOAT_EQ(bar.curExp, 1000);
  EXPECT_EQ(bar.text(), "100/700");
}

TEST(ExpBarModel, BarOnTheCatalogueLevelsStartsEachLevelAtZero) {
  // The bar as the game builds it, on the catalogue's experience table; the player's level comes
  // from the same table, so the bar must agree with it at every boundary.
  struct Case {
    int64_t exp;
    const char* text;
  };
  for (Case c : {Case{0, "0/100"}, Case{99, "99/100"}, Case{100, "0/300"}, Case{399, "299/300"},
                 Case{400, "0/500"}, Case{1000, "100/700"}}) {
    SCOPED_TRACE(c.exp);
    ExpBarModel bar(&ExpBar::LevelEnd);
    const int level = RacingGameConfig::exp2Level(c.exp);
    bar.Reset(c.exp, level);
    EXPECT_EQ(bar.text(), c.text);
    EXPECT_LE(bar.expFloor, c.exp);
    EXPECT_LT(c.exp, bar.expCeil) << "the experience lies inside the level shown";
    // level2Exp gives the last point that still belongs to a level, and the bar's upper end is the
    // first point of the next. For level 1 these are 99 and 100.
    EXPECT_EQ(bar.expCeil, RacingGameConfig::level2Exp(level) + 1);
  }
  // A gain that lands exactly on a level's first point moves the bar into that level, empty.
  ExpBarModel bar(&ExpBar::LevelEnd);
  bar.Reset(50, 1);
  // 100 is the first point of level 2. Stopping at a full level 1 bar would disagree with the
  // player's level.
  bar.SetTarget(100, RacingGameConfig::exp2Level(100));
  int levelUps = 0;
  for (int i = 0; i < 500 && bar.animating(); ++i) bar.Step([&] { ++levelUps; });
  EXPECT_EQ(levelUps, 1);
  EXPECT_EQ(bar.curLevel, 2);
  EXPECT_EQ(bar.text(), "0/300");
  EXPECT_FLOAT_EQ(bar.fill(), 0);
}

TEST(ExpBarModel, MovesOnePercentOfTheLevelAFrame) {
  ExpBarModel bar;
  bar.Reset(400, 3);  // level 3 spans 400..900: 5 points a frame
  // The steps go 400, 405, 410, and the third would reach 415 but is cut to 412.
  bar.SetTarget(412, 3);
  bar.Step();
  EXPECT_FLOAT_EQ(bar.curExp, 405);
  bar.Step();
  bar.Step();
  EXPECT_FLOAT_EQ(bar.curExp, 412) << "never beyond the target";
}

}  // namespace
}  // namespace vq
