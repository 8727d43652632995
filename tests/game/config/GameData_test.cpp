// The shipped game data: a catalogue that loads and makes a sound progression.
#include <set>

#include "CatalogueTestSupport.h"
#include "game/config/LocksConfig.h"

namespace vq::test {
namespace {

class GameDataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cfg = GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
    // The catalogue loads while the component is added, so its state can be checked here without
    // running a frame.
    ASSERT_TRUE(cfg->IsConfigLoaded());
  }
  RacingGameConfig* cfg = nullptr;
};

// Bikes are compared with their neighbour in file order, so a new bike has to be placed where its
// price, upgrade total and all its starting attributes lie between those around it.
TEST_F(GameDataTest, BikesRiseFromAModestFreeBikeToADreamBike) {
  const auto& bikes = cfg->BikesConfig();
  ASSERT_GE(bikes.size(), 6u);
  EXPECT_EQ(bikes.front().id, RacingGameConfig::DEFAULT_BIKE_ID);
  EXPECT_EQ(bikes.front().price, 0);
  const float firstTop = bikes.front().AttrAt(BikeUpgradeType::MAX_SPEED, 1);
  EXPECT_GE(firstTop, 140.0f);
  EXPECT_LE(firstTop, 160.0f);
  // The last bike is measured fully upgraded, the first one at level 1, so the two ranges span the
  // whole game.
  const float dreamTop = bikes.back().AttrAt(BikeUpgradeType::MAX_SPEED, RacingGameConfig::MaxUpgradeLevel);
  EXPECT_GE(dreamTop, 250.0f);
  EXPECT_LE(dreamTop, 270.0f);
  std::set<int> ids;
  for (size_t i = 0; i < bikes.size(); ++i) {
    // insert reports false for an id that is already in the set.
    EXPECT_TRUE(ids.insert(bikes[i].id).second) << "bike id " << bikes[i].id << " repeats";
    EXPECT_FALSE(bikes[i].name.empty());
    if (i == 0) continue;
    EXPECT_GT(bikes[i].price, bikes[i - 1].price);
    EXPECT_GT(bikes[i].upgradesPriceTotal, bikes[i - 1].upgradesPriceTotal);
    for (BikeUpgradeType t : ALL_UPGRADE_TYPES)
      EXPECT_GT(bikes[i].AttrAt(t, 1), bikes[i - 1].AttrAt(t, 1)) << bikes[i].name << " " << EnumName(t);
  }
  // Upgrades cost L × 5 % of the base, cut to hundreds: the first step of every bike costs something.
  for (const BikeConfig& b : bikes) EXPECT_GE(static_cast<int>(static_cast<float>(b.upgradesPriceTotal) * 0.05f) / 10 * 10 / 100 * 100, 100);
}

TEST_F(GameDataTest, AvatarsSceneriesAndBoostersAreComplete) {
  EXPECT_GE(cfg->AvatarsCfg().size(), 12u);
  EXPECT_EQ(cfg->GetAvatarCfg(1)->price, 0);
  int priced = 0;
  // Adds the comparison as 0 or 1, which counts the avatars that cost something.
  for (const auto& [id, a] : cfg->AvatarsCfg()) priced += a.price > 0;
  EXPECT_GE(priced, 3);
  ASSERT_EQ(cfg->EnvsConfig().size(), 5u);
  for (PlaySceneType s : ALL_PLAY_SCENES) {
    // The lookup uses the enum's code and the name must match the enum's spelling, so the records
    // and PlaySceneType have to change together.
    const EnvConfig* env = cfg->GetEnvConfig(Code(s));
    ASSERT_TRUE(env) << EnumName(s);
    EXPECT_EQ(env->name, EnumName(s));
    EXPECT_FALSE(env->openMusic.empty());
    EXPECT_FALSE(env->music.empty());
    EXPECT_GT(env->moneyReward[0], 0);
  }
  EXPECT_EQ(cfg->GetEnvConfig(1)->music, "BasicMetal");
  for (int id : {ItemConfig::ITEM_ID_FIRST_RACER, ItemConfig::ITEM_ID_FULL_NITRO, ItemConfig::ITEM_ID_DOUBLE_REWARD}) {
    ASSERT_TRUE(cfg->GetItemConfig(id)) << id;
    EXPECT_GT(cfg->GetItemConfig(id)->getPrice(), 0);
  }
  EXPECT_FALSE(cfg->LevelConfigs().empty());
}

// Each kind in the table needs three to five stages, and its count type decides which way the
// goals run.
TEST_F(GameDataTest, EveryPostedAchievementKindHasStagedGoals) {
  struct Kind {
    AchieveType type;
    AchieveCountType count;
  } kinds[] = {{AchieveType::BUY_BIKE, AchieveCountType::BIG},          {AchieveType::BUY_UPGRADE, AchieveCountType::BIG},
               {AchieveType::SINGLE_ENDLESS, AchieveCountType::BIG},    {AchieveType::SINGLE_ENDLESS_TOTAL, AchieveCountType::SUM},
               {AchieveType::SINGLE_TIME, AchieveCountType::BIG},       {AchieveType::SINGLE_TIME_TOTAL, AchieveCountType::SUM},
               {AchieveType::SINGLE_DISTANCE, AchieveCountType::SMALL}, {AchieveType::SINGLE_DISTANCE_NUM, AchieveCountType::SUM},
               {AchieveType::SINGLE_MARA, AchieveCountType::SMALL},     {AchieveType::SINGLE_MARA_NUM, AchieveCountType::SUM}};
  for (const Kind& k : kinds) {
    const AchieveConfig* found = nullptr;
    for (const AchieveConfig& a : cfg->AchievesConfig())
      if (a.type == k.type) found = &a;
    ASSERT_TRUE(found) << Code(k.type);
    EXPECT_EQ(found->countType, k.count) << Code(k.type);
    EXPECT_GE(found->subList.size(), 3u);
    EXPECT_LE(found->subList.size(), 5u);
    for (size_t i = 0; i < found->subList.size(); ++i) {
      const AchieveSubConfig& s = found->subList[i];
      // The text must hold a printf-style place for the goal number.
      EXPECT_NE(s.desc.find("%g"), std::string::npos) << s.desc;
      EXPECT_GT(s.reward, 0);
      if (i == 0) continue;
      // With SMALL a lower result is the better one, so goals fall from stage to stage, as in 120,
      // 90, 60. With the other count types they rise, as in 1, 3, 5.
      if (k.count == AchieveCountType::SMALL)
        EXPECT_LT(s.goal, found->subList[i - 1].goal);
      else
        EXPECT_GT(s.goal, found->subList[i - 1].goal);
    }
  }
  // Every bike and every upgrade of every bike together reach the last stages.
  const int bikes = static_cast<int>(cfg->BikesConfig().size());
  // Five attributes per bike, each with one step fewer than it has levels, as level 1 comes with
  // the bike. Six bikes with a top level of 5 would give 6 × 5 × 4 = 120.
  const int upgrades = bikes * 5 * (RacingGameConfig::MaxUpgradeLevel - 1);
  for (const AchieveConfig& a : cfg->AchievesConfig()) {
    if (a.type == AchieveType::BUY_BIKE) {
      // A goal above the number of bikes on sale could never be reached.
      EXPECT_LE(a.subList.back().goal, bikes);
    } else if (a.type == AchieveType::BUY_UPGRADE) {
      EXPECT_LE(a.subList.back().goal, upgrades);
    }
  }
}

TEST_F(GameDataTest, LocksOpenTheGameOverTheFirstFifteenLevels) {
  const LocksConfig& locks = LocksConfig::getInstance();
  ASSERT_TRUE(locks.isLoaded());
  // A new player at level 1 needs at least one mode and one scenery to race in.
  EXPECT_FALSE(locks.isLocked(SinglePlayMode::ENDLESS, WayDireMode::ONE, 1));
  EXPECT_FALSE(locks.isLocked(PlaySceneType::Forest, WeatherMode::NOON, 1));
  int lockedAtStart = 0;
  for (SinglePlayMode m : ALL_SINGLE_PLAY_MODES)
    for (WayDireMode w : ALL_WAY_DIRE_MODES) {
      EXPECT_LE(locks.getLevelLimit(m, w), 15);
      EXPECT_GE(locks.getLevelLimit(m, w), 1);
      // Adds 1 for each pair closed at level 1. The scenery loop below adds to the same count.
      lockedAtStart += locks.isLocked(m, w, 1);
    }
  for (PlaySceneType s : ALL_PLAY_SCENES)
    for (WeatherMode w : ALL_WEATHERS) {
      EXPECT_LE(locks.getLevelLimit(s, w), 15);
      EXPECT_GE(locks.getLevelLimit(s, w), 1);
      lockedAtStart += locks.isLocked(s, w, 1);
    }
  // Guards the other side: a table with nearly everything open would satisfy the limits above but
  // leave little to unlock.
  EXPECT_GT(lockedAtStart, 20);
  // A lock opens when the level equals its limit, so level 15 must open even a mode with limit 15.
  for (SinglePlayMode m : ALL_SINGLE_PLAY_MODES)
    for (WayDireMode w : ALL_WAY_DIRE_MODES) EXPECT_FALSE(locks.isLocked(m, w, 15));
}

}  // namespace
}  // namespace vq::test
