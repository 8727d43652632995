/*
 * Checks the game catalogue: the pure rules for levels and names, the records read from each JSON
 * file, and the refusal of damaged files. The fixture tests write into the temporary copy, call
 * Load for a fresh component and look at the result at once. A failed load shows in two places,
 * IsConfigLoaded and the captured log, so the loops clear the log before each attempt. They also
 * restore the file afterwards, which leaves a single damaged resource at a time.
 */
#include <random>

#include "CatalogueTestSupport.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

TEST(RacingGameConfigRules, ExperienceAndLevelTables) {
  // Level n starts at 100 × (n - 1)² points: 100 gives level 2, 400 gives level 3 and 100 × 998² =
  // 99600400 gives level 999. Negative points count as level 1, and nothing goes above 999.
  struct Case {
    int64_t exp;
    int level;
  } cases[] = {{-50, 1}, {0, 1}, {99, 1}, {100, 2}, {399, 2}, {400, 3}, {99600399, 998}, {99600400, 999},
               {INT64_MAX, 999}};
  for (const Case& c : cases) EXPECT_EQ(RacingGameConfig::exp2Level(c.exp), c.level) << c.exp;
  // level2Exp gives the last point total that still belongs to a level, 100 × n² - 1, so level 3
  // ends at 899.
  EXPECT_EQ(RacingGameConfig::level2Exp(1), 99);
  EXPECT_EQ(RacingGameConfig::level2Exp(3), 899);
  // Tests both sides of every level boundary. It stops before 999, which has no next level.
  for (int level = 1; level < 999; ++level) {
    ASSERT_EQ(RacingGameConfig::exp2Level(RacingGameConfig::level2Exp(level)), level);
    ASSERT_EQ(RacingGameConfig::exp2Level(RacingGameConfig::level2Exp(level) + 1), level + 1);
  }
}

TEST(RacingGameConfigRules, ModeNamesAndKeyWords) {
  EXPECT_EQ(RacingGameConfig::singleLevelName(9901), "Endless");
  // An unknown code still gets a display name, that of the endless mode, whereas singleMode2Str
  // returns nothing for the same code.
  EXPECT_EQ(RacingGameConfig::singleLevelName(9906), "Endless");
  EXPECT_EQ(RacingGameConfig::singleLevelName(9902), "Time Attack");
  EXPECT_EQ(RacingGameConfig::singleLevelName(9905), "Marathon");
  EXPECT_EQ(RacingGameConfig::singleMode2Str(9901), "endless");
  EXPECT_EQ(RacingGameConfig::singleMode2Str(9904), "xpeed");
  EXPECT_EQ(RacingGameConfig::singleMode2Str(9908), "free");
  EXPECT_FALSE(RacingGameConfig::singleMode2Str(9906));
  EXPECT_FALSE(RacingGameConfig::singleMode2Str(99));
  EXPECT_EQ(BikeConfig::UpgradeType2Str(BikeUpgradeType::ACCELERATOIN), "acce");
  EXPECT_EQ(BikeConfig::UpgradeType2Str(BikeUpgradeType::MAX_SPEED), "speed");
  // A type outside the enumeration gives an empty word and no error.
  EXPECT_EQ(BikeConfig::UpgradeType2Str(static_cast<BikeUpgradeType>(9)), "");
  EXPECT_EQ(AchieveConfig::ParseCountType("SUM"), AchieveCountType::SUM);
  EXPECT_EQ(AchieveConfig::ParseCountType("Small"), AchieveCountType::SMALL);
  // Unknown words count as BIG, while SUM and Small are recognised whatever their capitals.
  EXPECT_EQ(AchieveConfig::ParseCountType("total"), AchieveCountType::BIG);
}

class RacingGameConfigTest : public CatalogueTest {};

TEST_F(RacingGameConfigTest, BikesKeepFileOrderAndTheFullScaleIsEightPercentAboveTheBest) {
  Write("BikesData", ReadText(std::string(VELQUORA_FIXTURES_DIR) + "/config/two_bikes.json"));
  RacingGameConfig* cfg = Load();
  ASSERT_TRUE(cfg->IsConfigLoaded());
  ASSERT_EQ(cfg->BikesConfig().size(), 3u);
  // The full scale is taken per attribute over all bikes: a best speed of 30 gives 30 × 1.08 =
  // 32.4.
  EXPECT_FLOAT_EQ(cfg->BikesMaxAttr().at(BikeUpgradeType::MAX_SPEED), 32.4f);
  EXPECT_FLOAT_EQ(cfg->BikesMaxAttr().at(BikeUpgradeType::BRAKE), (90 + 200) * 1.08f);
  const BikeConfig* beta = cfg->GetBikeConfig(2);
  ASSERT_TRUE(beta);
  EXPECT_EQ(beta->name, "Beta");
  EXPECT_EQ(beta->levelLimit, 3);
  EXPECT_EQ(cfg->GetBikeConfig(1)->levelLimit, 0);
  EXPECT_EQ(beta->upgradesPriceTotal, 12345);
  EXPECT_FLOAT_EQ(beta->AttrAt(BikeUpgradeType::MAX_SPEED, 1), 21.0f);
  // The list holds three records, yet id 3 is unknown: bikes are found by their id and not by
  // their position.
  EXPECT_FALSE(cfg->GetBikeConfig(3));
  EXPECT_TRUE(Log::CapturedContains("no model for bike id 2"));
}

TEST_F(RacingGameConfigTest, BikeModelsAreFoundByNameAfterTheirFirstFiveCharacters) {
  // The registry is static and outlives the test, so it is emptied here and again at the end.
  RacingGameConfig::ClearRegisteredPrefabs();
  // Without its first five characters, Bike_Sparrow becomes Sparrow, which is compared with the
  // bike's name.
  RacingGameConfig::RegisterBikePrefab({"Bike_Sparrow", [](GameObject&) {}});
  RacingGameConfig::RegisterBikePrefab({"Bike_Hornet", [](GameObject&) {}});
  RacingGameConfig* cfg = Load();
  ASSERT_TRUE(cfg->IsConfigLoaded());
  ASSERT_TRUE(cfg->GetBikePrefabById(1));
  EXPECT_EQ(cfg->GetBikePrefabById(1)->name, "Bike_Sparrow");
  EXPECT_EQ(cfg->GetBikePrefabById(2)->name, "Bike_Hornet");
  // A bike without a model is logged, but its record loads and the catalogue counts as loaded.
  EXPECT_TRUE(Log::CapturedContains("no model for bike id 3"));
  EXPECT_TRUE(cfg->GetBikeConfig(3));
  // A model that content registers later is still found by the bike's name.
  RacingGameConfig::RegisterBikePrefab({"Bike_Viper", [](GameObject&) {}});
  ASSERT_TRUE(cfg->GetBikePrefabById(3));
  EXPECT_EQ(cfg->GetBikePrefabById(3)->name, "Bike_Viper");
  EXPECT_FALSE(cfg->GetBikePrefabById(42));
  RacingGameConfig::ClearRegisteredPrefabs();
}

TEST_F(RacingGameConfigTest, RecordsOfTheSmallerTablesFollowTheirRules) {
  // A missing price reads as 0. Of two avatars with the same id the later one wins, so id 2 costs
  // 70.
  Write("AvatarsData", R"({"AvatarsData": [{"id": 1}, {"id": 2, "price": 50}, {"id": 2, "price": 70}]})");
  // The price of one piece comes from the first entry of the list: 10 gems for 3 pieces give the
  // whole number 3. The second item costs 4 / 1 = 4, although its larger pack would come to 3
  // apiece.
  Write("ItemsData", R"({"ItemsData": [{"id": 1, "name": "A", "desc": "d", "price_list": [{"num": 3, "gem": 10}]},
                                       {"id": 2, "name": "B", "desc": "d", "price_list": [{"num": 1, "gem": 4}, {"num": 5, "gem": 15}]}]})");
  // A stage without its own title or text takes those of its achievement, so the first is
  // "Veteran" and the second "Hero".
  Write("AchievesData", R"({"AchievesData": [{"type_code": 102, "count_type": "SUM", "icon": "i", "title": "Veteran", "desc": "Score %g",
      "list": [{"goal": 10, "reward": 1}, {"goal": 20, "reward": 2, "title": "Hero", "desc": "Own %g"}]},
      {"type_code": 101, "count_type": "total", "icon": "i", "title": "T", "desc": "D", "list": []}]})");
  // Each collect entry is a pair of target and amount. A repeated target keeps the last amount, so
  // 51 ends with 9, and an absent time reads as 0.
  Write("LevelsData", R"({"LevelData": [{"id": 1, "map": 2, "type": 3, "enemy": 4, "collect": [[1, 1], [51, 5], [51, 9]]},
      {"id": 2, "map": 1, "type": 2, "time": 90, "loop": 2, "enemy": 3, "collect": []}]})");
  RacingGameConfig* cfg = Load();
  ASSERT_TRUE(cfg->IsConfigLoaded());
  EXPECT_EQ(cfg->GetAvatarCfg(1)->price, 0);
  EXPECT_EQ(cfg->GetAvatarCfg(2)->price, 70);
  EXPECT_FALSE(cfg->GetAvatarCfg(3));
  EXPECT_EQ(cfg->GetItemConfig(1)->getPrice(), 3);
  EXPECT_EQ(cfg->GetItemConfig(2)->getPrice(), 4);
  ASSERT_EQ(cfg->AchievesConfig().size(), 2u);
  const AchieveConfig& a = cfg->AchievesConfig()[0];
  EXPECT_EQ(a.type, AchieveType::SINGLE_ENDLESS_TOTAL);
  EXPECT_EQ(a.countType, AchieveCountType::SUM);
  EXPECT_EQ(a.getSub(0)->title, "Veteran");
  EXPECT_EQ(a.getSub(0)->desc, "Score %g");
  EXPECT_EQ(a.getSub(1)->title, "Hero");
  EXPECT_EQ(a.getSub(1)->idx, 1);
  // An index outside the stages gives null, on either side of the range.
  EXPECT_FALSE(a.getSub(2));
  EXPECT_FALSE(a.getSub(-1));
  EXPECT_EQ(cfg->AchievesConfig()[1].countType, AchieveCountType::BIG);
  ASSERT_EQ(cfg->LevelConfigs().size(), 2u);
  const LevelConfig& l = cfg->LevelConfigs()[0];
  EXPECT_EQ(l.mapId, 2);
  EXPECT_EQ(l.type, LevelType_::COLLECT);
  EXPECT_EQ(l.timeLimit, 0);
  EXPECT_EQ(l.targets.at(51), 9);
  EXPECT_EQ(cfg->LevelConfigs()[1].timeLimit, 90);
  EXPECT_EQ(cfg->LevelConfigs()[1].numLoop, 2);
}

TEST_F(RacingGameConfigTest, LoadingSetsNormalSpeedAndASceneCopyReplacesTheShared) {
  // Stands for a game that was paused when the new scene loaded: at scale 0, scaled time would
  // stay frozen.
  Time::setTimeScale(0);
  RacingGameConfig* first = Load();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(RacingGameConfig::instance, first);
  // The first component still exists at this point. The shared pointer moves to the newer one, and
  // the older keeps its own records.
  RacingGameConfig* second = Load();
  EXPECT_EQ(RacingGameConfig::instance, second);
  EXPECT_TRUE(second->IsConfigLoaded());
  EXPECT_EQ(second->BikesConfig().size(), first->BikesConfig().size());
}

/// What a broken resource must do: stop loading with an error line, never crash.
void ExpectRefused(RacingGameConfig* cfg, const std::string& what) {
  EXPECT_FALSE(cfg->IsConfigLoaded()) << what;
  EXPECT_TRUE(Log::CapturedContains("RacingGameConfig.Load failed")) << what;
}

// Each text has the one defect named beside it, so a new case should be correct in every other
// respect. Some rules are easy to miss: an id written as 1e12 isn't a whole number, a curve needs
// at least two values, the LevelsData file has the root key LevelData, and a repeated id is
// refused for sceneries and boosters though not for avatars. The nested brackets must end in an
// error and not exhaust the stack.
TEST_F(RacingGameConfigTest, MalformedResourcesStopLoadingWithALoggedError) {
  const std::string bikes = Original("BikesData");
  struct Case {
    const char* resource;
    std::string text;
    const char* why;
  } cases[] = {
      {"BikesData", bikes.substr(0, bikes.size() / 2), "truncated"},
      {"BikesData", "", "empty"},
      {"BikesData", "\x89PNG\r\n\x1a\n\x00\x01garbage", "binary"},
      {"BikesData", R"({"Bikes": []})", "wrong root key"},
      {"BikesData", R"([1, 2, 3])", "root is not an object"},
      {"BikesData", R"({"BikesData": {"id": 1}})", "records not an array"},
      {"BikesData", R"({"BikesData": [7]})", "record not an object"},
      {"BikesData", R"({"BikesData": [{"id": 1, "price": 0, "acce": [1, 1], "speed": [1, 1], "handling": [1, 1], "brake": [1, 1], "nitro": [1, 1], "upgrade_price_total": 1}]})", "missing name"},
      {"BikesData", R"({"BikesData": [{"id": "1", "name": "x", "price": 0, "acce": [1, 1], "speed": [1, 1], "handling": [1, 1], "brake": [1, 1], "nitro": [1, 1], "upgrade_price_total": 1}]})", "id is text"},
      {"BikesData", R"({"BikesData": [{"id": 1e12, "name": "x", "price": 0, "acce": [1, 1], "speed": [1, 1], "handling": [1, 1], "brake": [1, 1], "nitro": [1, 1], "upgrade_price_total": 1}]})", "id not a whole number"},
      {"BikesData", R"({"BikesData": [{"id": 99999999999, "name": "x", "price": 0, "acce": [1, 1], "speed": [1, 1], "handling": [1, 1], "brake": [1, 1], "nitro": [1, 1], "upgrade_price_total": 1}]})", "id out of range"},
      {"BikesData", R"({"BikesData": [{"id": 1, "name": "x", "price": 0, "acce": [1, 1], "speed": "fast", "handling": [1, 1], "brake": [1, 1], "nitro": [1, 1], "upgrade_price_total": 1}]})", "curve is text"},
      {"BikesData", R"({"BikesData": [{"id": 1, "name": "x", "price": 0, "acce": [1, 1], "speed": [150], "handling": [1, 1], "brake": [1, 1], "nitro": [1, 1], "upgrade_price_total": 1}]})", "curve too short"},
      {"BikesData", R"({"BikesData": [{"id": 1, "name": "x", "price": 0, "acce": [1, 1], "speed": [1, null], "handling": [1, 1], "brake": [1, 1], "nitro": [1, 1], "upgrade_price_total": 1}]})", "curve holds null"},
      {"AvatarsData", R"([])", "avatars root is an array"},
      {"AvatarsData", R"({"AvatarsData": [{"price": 5}]})", "avatar without id"},
      {"AchievesData", R"({"AchievesData": [{"type_code": 6, "count_type": "big", "icon": "i", "title": "t", "desc": "d", "list": 3}]})", "stages not an array"},
      {"AchievesData", R"({"AchievesData": [{"type_code": 6, "count_type": "big", "icon": "i", "title": "t", "desc": "d", "list": [{"reward": 1}]}]})", "stage without goal"},
      {"AchievesData", R"({"AchievesData": [{"type_code": 6, "count_type": 2, "icon": "i", "title": "t", "desc": "d", "list": []}]})", "count type a number"},
      {"AchievesData", R"({"AchievesData": [{"type_code": 6, "count_type": "big", "icon": "i", "title": 5, "desc": "d", "list": []}]})", "title a number"},
      {"LevelsData", R"({"LevelsData": []})", "plural root key"},
      {"LevelsData", R"({"LevelData": [{"id": 1, "map": 1, "type": 1, "enemy": 1, "collect": [[1]]}]})", "short collect entry"},
      {"LevelsData", R"({"LevelData": [{"id": 1, "map": 1, "type": 1, "enemy": 1}]})", "no collect"},
      {"EnvsData", R"({"EnvsData": [{"id": 1, "name": "Forest", "music0": "a", "music": "b", "reward": [1, 2, 3]}, {"id": 1, "name": "Desert", "music0": "a", "music": "b", "reward": [1, 2, 3]}]})", "duplicate scenery id"},
      {"EnvsData", R"({"EnvsData": [{"id": 1, "name": "Forest", "music0": "a", "music": "b", "reward": [1, 2]}]})", "two rewards"},
      {"ItemsData", R"({"ItemsData": [{"id": 1, "name": "a", "desc": "b", "price_list": [{"num": 1, "gem": 1}]}, {"id": 1, "name": "c", "desc": "d", "price_list": [{"num": 1, "gem": 1}]}]})", "duplicate booster id"},
      {"ItemsData", R"({"ItemsData": [{"id": 1, "name": "a", "desc": "b", "price_list": []}]})", "no price"},
      {"ItemsData", R"({"ItemsData": [{"id": 1, "name": "a", "desc": "b", "price_list": [{"num": 0, "gem": 5}]}]})", "zero pieces"},
      {"LocksData", Original("LocksData").substr(0, 40), "locks truncated"},
      {"LocksData", R"({"SingleModeLocks": "x", "SingleSceneLocks": {}})", "mode locks a text"},
      {"LocksData", R"({"SingleModeLocks": {"ONE": {"ENDLESS": "high"}}, "SingleSceneLocks": {}})", "level a text"},
      {"LocksData", R"({"SingleModeLocks": {}})", "no scene locks"},
      {"LocksData", std::string(3000, '[') + std::string(3000, ']'), "deeply nested"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Cleared for each case, or the error line of the case before would satisfy the check.
    Log::ClearCaptured();
    Write(c.resource, c.text);
    ExpectRefused(Load(), c.why);
    // Put back at once, so the next case fails through its own defect and not through this one.
    Write(c.resource, Original(c.resource));
  }
  // A missing file must be refused just like a broken one, and that holds for all seven resources.
  for (const char* name : {"BikesData", "AvatarsData", "AchievesData", "LevelsData", "EnvsData", "ItemsData", "LocksData"}) {
    SCOPED_TRACE(name);
    Log::ClearCaptured();
    Remove(name);
    ExpectRefused(Load(), std::string("missing ") + name);
    Write(name, Original(name));
  }
  // With every file restored the catalogue loads again, so the refusals came from the damage and
  // no failure carries over into a later load.
  EXPECT_TRUE(Load()->IsConfigLoaded());
}

TEST_F(RacingGameConfigTest, RandomlyDamagedResourcesNeverCrashTheLoader) {
  const char* names[] = {"BikesData", "AvatarsData", "AchievesData", "LevelsData", "EnvsData", "ItemsData", "LocksData"};
  // The fixed seed repeats the same damage in every run, so a failing round can be reproduced from
  // its number.
  std::mt19937 rng(77);
  // JSON's punctuation, digits and letters from its keywords, so that an edit often hits the
  // structure and not just a name.
  const char alphabet[] = "{}[]\":,0123456789-.eE tfnul\\x";
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    const char* name = names[rng() % 7];
    std::string text = Original(name);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The modulo needs a text that isn't empty, which the check at the end of this loop ensures
      // for the next edit.
      const size_t at = rng() % text.size();
      switch (rng() % 3) {
        // The size less one leaves out the terminating zero of the array.
        case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
        // Removes one to eight characters. erase stops at the end of the text, so a position near
        // the end is fine.
        case 1: text.erase(at, 1 + rng() % 8); break;
        default: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
      }
      if (text.empty()) text = "{";
    }
    Log::ClearCaptured();
    Write(name, text);
    RacingGameConfig* cfg = Load();
    // Loading may still succeed, for instance when only a digit in a price changed. What counts is
    // that a refusal is always logged.
    if (!cfg->IsConfigLoaded()) {
      ++refused;
      ASSERT_TRUE(Log::CapturedContains("RacingGameConfig.Load failed")) << name << " round " << round;
    }
    Write(name, Original(name));
  }
  // More than half of the 300 rounds must be refused; with fewer, the damage would be too mild to
  // test the error paths.
  EXPECT_GT(refused, 150);
}

}  // namespace
}  // namespace vq::test
