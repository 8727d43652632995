/*
 * Checks the player record in three places at once: the values held by DataPlayer, the rows of
 * t_player, and the ledger rows in t_booking that coin and gem changes leave behind. Most tests
 * change a value through DataPlayer and read the database through Count, which opens its own
 * connection, or call Restart to prove that the value can be loaded again. The last two tests
 * cover static helpers for versions and names and need no profile.
 */
#include <regex>

#include "DataTestSupport.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"

namespace vq::test {
namespace {

/// Counts "coin_change" and "gem_change" events.
struct BalanceListener {
  int coin = 0, gem = 0;
  void OnCoin(GenericDictionary*) { ++coin; }
  void OnGem(GenericDictionary*) { ++gem; }
  // Both delegates hold this object's address, so a listener must stay where it was built and must
  // not be copied while registered.
  BalanceListener() {
    NotificationCenter::getInstance()->Register(NotificationCenter::COIN_CHANGE, DelegateNoti::bind<&BalanceListener::OnCoin>(this));
    NotificationCenter::getInstance()->Register(NotificationCenter::GEM_CHANGE, DelegateNoti::bind<&BalanceListener::OnGem>(this));
  }
  // Unregisters with the same delegates as the constructor. The tests keep the listener as a
  // local, so it leaves the notification centre before TearDown runs.
  ~BalanceListener() {
    NotificationCenter::getInstance()->UnRegister(NotificationCenter::COIN_CHANGE, DelegateNoti::bind<&BalanceListener::OnCoin>(this));
    NotificationCenter::getInstance()->UnRegister(NotificationCenter::GEM_CHANGE, DelegateNoti::bind<&BalanceListener::OnGem>(this));
  }
};

class DataPlayerTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    StartProfile();
    // Taken only after StartProfile. Tests that call Restart ask getInstance again afterwards
    // instead of using this pointer.
    player = DataPlayer::getInstance();
  }
  // Reads the stored number, not the one in memory, so a setter that forgot to write would show up
  // here.
  int64_t RowVal(const std::string& name) { return Count("SELECT val FROM t_player WHERE name='" + name + "'"); }
  DataPlayer* player = nullptr;
};

TEST_F(DataPlayerTest, FreshRecordHoldsTheStartingValues) {
  EXPECT_EQ(player->getNumCoin(), 1000);
  EXPECT_EQ(player->getNumGem(), 0);
  EXPECT_EQ(player->getAvatar(), 1);
  EXPECT_EQ(player->getBike(), 1);
  EXPECT_EQ(player->getExp(), 0);
  EXPECT_EQ(player->getLevel(), 1);
  EXPECT_EQ(player->getQualityRecommend(), -1);
  EXPECT_EQ(player->getUid(), 0);
  // The name is random, so only its shape can be checked: u and five to eight digits.
  EXPECT_TRUE(std::regex_match(player->getUname(), std::regex("u[0-9]{5,8}"))) << player->getUname();
  EXPECT_EQ(player->getLoginRewardClaimTime(), DateTime::Epoch());
  for (SinglePlayMode m : ALL_SINGLE_PLAY_MODES)
    for (WayDireMode w : ALL_WAY_DIRE_MODES) EXPECT_EQ(player->getBestScore(m, w), 0);
}

TEST_F(DataPlayerTest, AMissingRowIsAddedAloneWithItsDefault) {
  Raw().exec("DELETE FROM t_player WHERE name='login_reward_streak'");
  const int64_t rows = Count("SELECT COUNT(*) FROM t_player");
  // A second value is changed so that the restart can be seen to fill in only the deleted row; a
  // full reset of the record would lose the 4.
  player->setLoginRewardDay(4);
  Restart();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_player"), rows + 1);
  EXPECT_EQ(RowVal("login_reward_streak"), 0);
  EXPECT_EQ(DataPlayer::getInstance()->getLoginRewardDay(), 4);
}

TEST_F(DataPlayerTest, BalancesNeverGoBelowZero) {
  BalanceListener events;
  // 1500 is more than the starting 1000, so the whole amount is refused: nothing is taken in part,
  // booked or announced.
  EXPECT_FALSE(player->SubCoin(1500, BookingEventType::BIKE_UNLOCK, ""));
  EXPECT_EQ(player->getNumCoin(), 1000);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 0);
  EXPECT_EQ(events.coin, 0);

  // Spending the exact balance is allowed, since the limit is zero and not one.
  EXPECT_TRUE(player->SubCoin(1000, BookingEventType::BIKE_UNLOCK, ""));
  EXPECT_EQ(player->getNumCoin(), 0);
  EXPECT_EQ(RowVal("coin"), 0);
  EXPECT_EQ(events.coin, 1);

  EXPECT_FALSE(player->SubGem(1, BookingEventType::REVIVE_SINGLE, "9901_1"));
  // A change of nothing is still a movement of the ledger and is announced.
  EXPECT_TRUE(player->AddGem(0, BookingEventType::WATCH_AD, ""));
  EXPECT_EQ(events.gem, 1);
  // The two rows are the spend of 1000 coins and the gem change of 0; both refused calls left
  // none.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE type=1 AND delta=0 AND result=0"), 1);
}

TEST_F(DataPlayerTest, GemsFromAnAchievementAreBookedWrittenAndAnnounced) {
  BalanceListener events;
  ASSERT_TRUE(player->AddGem(5, BookingEventType::ACHIEVE_CLAIM, "101_1"));
  EXPECT_EQ(player->getNumGem(), 5);
  EXPECT_EQ(RowVal("gem"), 5);
  EXPECT_EQ(events.gem, 1);
  EXPECT_EQ(events.coin, 0);
  SQLite::Database db = Raw();
  // For a gain of 5 on an empty balance both delta and result are 5, as result holds the balance
  // after the change. Only the length of the check value is tested here.
  SQLite::Statement q(db, "SELECT event, type, delta, result, note, version, time, length(checksum) FROM t_booking");
  ASSERT_TRUE(q.executeStep());
  EXPECT_EQ(q.getColumn(0).getInt(), 121);
  EXPECT_EQ(q.getColumn(1).getInt(), 1);
  EXPECT_EQ(q.getColumn(2).getInt(), 5);
  EXPECT_EQ(q.getColumn(3).getInt(), 5);
  EXPECT_EQ(q.getColumn(4).getString(), "101_1");
  EXPECT_EQ(q.getColumn(5).getString(), "1.0.0");
  // The expected time is the epoch; this test gives TimeManager no time after the Reset in SetUp.
  EXPECT_EQ(q.getColumn(6).getString(), "1970-01-01 00:00:00");
  EXPECT_EQ(q.getColumn(7).getInt(), 40);
}

TEST_F(DataPlayerTest, RewardsGoToTheirCurrencyAndOthersAreRefused) {
  // The refused item stands in the middle on purpose: the gems after it are still paid, so
  // AddRewards goes on past a refusal and reports it only through its result.
  std::vector<RewardItem> items = {{MoneyType::COIN, 200}, {MoneyType::ITEM, 1}, {MoneyType::GEM, 3}};
  EXPECT_FALSE(player->AddRewards(items, BookingEventType::LOGIN_REWARD, "d:2"));
  EXPECT_EQ(player->getNumCoin(), 1200);
  EXPECT_EQ(player->getNumGem(), 3);
  EXPECT_TRUE(player->AddRewards({{MoneyType::GEM, 1}}, BookingEventType::LOGIN_REWARD, "d:3"));
  EXPECT_FALSE(player->AddReward({MoneyType::NONE, 5}, BookingEventType::LOGIN_REWARD, "d:3"));
  // Three rows: 200 coins, 3 gems and 1 gem. The ITEM and NONE rewards leave no trace in the
  // ledger.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=31"), 3);
}

TEST_F(DataPlayerTest, ExperienceSetsTheLevelAndIsNeverNegative) {
  // Level 3 starts at exactly 400 points: 399 gives level 2 and one more point moves it up.
  ASSERT_TRUE(player->AddExp(399, ""));
  EXPECT_EQ(player->getLevel(), 2);
  ASSERT_TRUE(player->AddExp(1, ""));
  EXPECT_EQ(player->getLevel(), 3);
  // 400 - 401 would be -1, so the call is refused and the total stays. Experience is not money,
  // hence no ledger rows at all.
  EXPECT_FALSE(player->AddExp(-401, ""));
  EXPECT_EQ(player->getExp(), 400);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 0);
  Restart();
  EXPECT_EQ(DataPlayer::getInstance()->getExp(), 400);
  EXPECT_EQ(DataPlayer::getInstance()->getLevel(), 3);
}

TEST_F(DataPlayerTest, ValuesWrittenBeforeARestartAreFoundAfterIt) {
  const DateTime claim = DateTime::FromParts(2025, 3, 9, 7, 30, 5);
  player->setLoginRewardDay(3);
  player->setLoginRewardStreak(12);
  player->setLoginRewardClaimTime(claim);
  // Too large for a signed 32-bit integer, so the id has to stay 64 bits wide on its way to the
  // database and back.
  player->setUid(4242424242LL);
  player->setDeviceId(77);
  player->setAvatar(9);
  player->setQualityRecommend(2);
  // A nickname is the player's own text: it is stored as written, quotes and all.
  const std::string nick = "Bob'); DROP TABLE t_player;--";
  player->setUname(nick);
  player->UpdateBestScore(SinglePlayMode::MARATHON, WayDireMode::REVERSE, 900);
  // The lower score comes second and must not replace the 900.
  player->UpdateBestScore(SinglePlayMode::MARATHON, WayDireMode::REVERSE, 800);
  const DateTime created = player->getCreateTime();
  Restart();
  DataPlayer* p = DataPlayer::getInstance();
  EXPECT_EQ(p->getLoginRewardDay(), 3);
  EXPECT_EQ(p->getLoginRewardStreak(), 12);
  EXPECT_EQ(p->getLoginRewardClaimTime(), claim);
  EXPECT_EQ(p->getUid(), 4242424242LL);
  EXPECT_EQ(p->getDeviceId(), 77);
  EXPECT_EQ(p->getAvatar(), 9);
  EXPECT_EQ(p->getQualityRecommend(), 2);
  EXPECT_EQ(p->getUname(), nick);
  EXPECT_EQ(p->getBestScore(SinglePlayMode::MARATHON, WayDireMode::REVERSE), 900);
  EXPECT_EQ(RowVal("best_marathon_3"), 900);
  // Compared as text, which goes down to whole seconds.
  EXPECT_EQ(p->getCreateTime().ToString(), created.ToString());
}

TEST_F(DataPlayerTest, ABestScoreEqualToTheStoredOneIsWritten) {
  player->UpdateBestScore(SinglePlayMode::ENDLESS, WayDireMode::ONE, 500);
  // Changes the row behind the back of DataPlayer, which still holds 500. Posting 500 again must
  // repair the row; a strict greater-than test would skip the write and leave 1.
  Raw().exec("UPDATE t_player SET val=1 WHERE name='best_endless_1'");
  player->UpdateBestScore(SinglePlayMode::ENDLESS, WayDireMode::ONE, 500);
  EXPECT_EQ(RowVal("best_endless_1"), 500);
  player->UpdateBestScore(SinglePlayMode::ENDLESS, WayDireMode::ONE, 499);
  EXPECT_EQ(player->getBestScore(SinglePlayMode::ENDLESS, WayDireMode::ONE), 500);
}

TEST_F(DataPlayerTest, ACreateTimeThatDoesNotParseBecomesNow) {
  // The clock is fixed before the restart, because the fallback time is taken while the record is
  // loaded.
  DateTime::SetClockOverride(DateTime::FromParts(2026, 1, 2, 3, 4, 5));
  Raw().exec("UPDATE t_player SET str='garbage' WHERE name='create_time'");
  Restart();
  EXPECT_EQ(DataPlayer::getInstance()->getCreateTime().ToString(), "2026-01-02 03:04:05");
}

TEST(DataPlayerVersion, PublishedVersionsCompareByNumbers) {
  struct Case {
    const char* app;
    const char* published;
    bool latest;
  } cases[] = {
      {"1.2.3", "1.2.10", false}, {"1.10", "1.9.9", true},  {"1.2", "1.2.0", true}, {"1.0.0", "", true},
      {"1.0.0", "1.0.0", true},   {"1.0.0", "1.0.1", false}, {"2.0", "10.0", false}, {"1.0.0", "0.9.9", true},
      {"1.0.0", "1.0.x", true},   {"1.0.0", "1.1.beta", false}, {"1.0.0", "99999999999999999999", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DataPlayer::IsLatestVersion(c.app, c.published), c.latest) << c.app << " vs " << c.published;
}

TEST(DataPlayerName, RandomNamesAreUAndFiveToEightDigits) {
  // One draw could pass by luck, so many are checked. The lower bound of 10000 also rules out a
  // five-digit name with a leading zero.
  for (int i = 0; i < 200; ++i) {
    const std::string n = DataPlayer::RandName();
    ASSERT_TRUE(std::regex_match(n, std::regex("u[0-9]{5,8}"))) << n;
    const long v = std::stol(n.substr(1));
    EXPECT_GE(v, 10000);
    EXPECT_LE(v, 99999998);
  }
}

}  // namespace
}  // namespace vq::test
