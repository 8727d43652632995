// Garage purchases, achievement claims and avatar purchases survive the process being killed at any
// moment: after every kill the database is whole, the balances equal their start plus the ledger's
// deltas, every debit has the bike, upgrade, colour or avatar it paid for and every one beyond the
// defaults has its debit, and every claimed stage has exactly its one claim row with its reward.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "DataTestSupport.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataPurchase.h"
#include "game/data/DataShop.h"
#include "game/online/ProfileController.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

class PurchaseCrashSafetyTest : public DataTest {};

// Buys in a loop until killed: the next locked bike, an upgrade of a random attribute below level 10, a
// new colour, an achievement stage reached and claimed, or an avatar bought (or unlocked by an ad),
// topping coins and gems up when they run short. Tells the parent once its first purchase is stored.
[[noreturn]] void ShopForever(const std::string& dataDir, unsigned seed, int readyFd) {
  spdlog::set_level(spdlog::level::off);
  DBController::Open(dataDir);
  ProfileController::LoadLocalProfile();
  DataPlayer* player = DataPlayer::getInstance();
  DataBikes* bikes = DataBikes::getInstance();
  DataBikeDress* dress = DataBikeDress::getInstance();
  const auto& catalogue = RacingGameConfig::instance->BikesConfig();
  std::mt19937 rng(seed);
  bool told = false;
  for (;;) {
    if (player->getNumCoin() < 20000) player->AddCoin(50000, BookingEventType::LEVEL_TRY, "top up");
    if (player->getNumGem() < 60) player->AddGem(300, BookingEventType::WATCH_AD, "top up");
    const BikeConfig& bike = catalogue[rng() % catalogue.size()];
    PurchaseResult r = PurchaseResult::Owned;
    ShopResult shop = ShopResult::Nothing;
    switch (rng() % 5) {
      case 0:
        r = DataPurchase::UnlockBike(bike.id, bike.price % 20000);
        break;
      case 1: {
        const BikeUpgradeType type = ALL_UPGRADE_TYPES[rng() % ALL_UPGRADE_TYPES.size()];
        if (bikes->getUpgradeLevel(bike.id, type) < RacingGameConfig::MaxUpgradeLevel)
          r = DataPurchase::UpgradeBike(bike.id, type, 100 + static_cast<int>(rng() % 900));
        break;
      }
      case 2: {
        const int colour = 2 + static_cast<int>(dress->getItem(bike.id)->dresses.at(BikeDressType::COLOR).size());
        r = DataPurchase::UnlockDress(bike.id, BikeDressType::COLOR, colour, 0, 30, std::to_string(colour));
        break;
      }
      case 3: {
        const auto& achieves = RacingGameConfig::instance->AchievesConfig();
        const AchieveConfig& a = achieves[rng() % achieves.size()];
        const int idx = DataAchieve::getInstance()->getItem(a.type)->claimIdx;
        if (auto stage = a.getSub(idx)) {
          DataAchieve::getInstance()->Post(a.type, stage->goal);
          shop = DataShop::ClaimAchieve(a.type, idx);
        }
        break;
      }
      default: {
        const auto& avatars = RacingGameConfig::instance->AvatarsCfg();
        auto it = avatars.begin();
        std::advance(it, static_cast<long>(rng() % avatars.size()));
        shop = rng() % 4 ? DataShop::BuyAvatar(it->first) : DataShop::UnlockAvatarByAd(it->first);
        break;
      }
    }
    if (r == PurchaseResult::Failed || shop == ShopResult::Failed) _exit(3);
    if (shop == ShopResult::Done) r = PurchaseResult::Done;
    if (r == PurchaseResult::Done && !told) {
      told = true;
      const char ready = 1;
      if (write(readyFd, &ready, 1) != 1) _exit(4);
    }
  }
}

TEST_F(PurchaseCrashSafetyTest, KilledMidPurchaseEveryDebitHasWhatItBought) {
  StartProfile();
  const int64_t catalogueBikes = static_cast<int64_t>(cfg->BikesConfig().size());
  DBController::Shutdown();
  std::mt19937 rng(20240611);
  const int kills = 150;
  int64_t purchases = 0;
  for (int k = 0; k < kills; ++k) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) ShopForever(dir->path(), static_cast<unsigned>(k), ready[1]);
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (started) usleep(static_cast<useconds_t>(rng() % 6000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the shopper stopped by itself, status " << status;
    ASSERT_TRUE(started);

    SQLite::Database db = Raw();
    auto one = [&](const std::string& sql) { return db.execAndGet(sql).getInt64(); };
    ASSERT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << "after kill " << k;
    ASSERT_EQ(one("SELECT val FROM t_player WHERE name='coin'"),
              1000 + one("SELECT COALESCE(SUM(delta), 0) FROM t_booking WHERE type=2"))
        << "after kill " << k;
    ASSERT_EQ(one("SELECT val FROM t_player WHERE name='gem'"),
              one("SELECT COALESCE(SUM(delta), 0) FROM t_booking WHERE type=1"))
        << "after kill " << k;
    // Bikes: one debit for each bike owned beyond bike 1.
    ASSERT_EQ(one("SELECT COUNT(*) FROM t_booking WHERE event=111"), one("SELECT COUNT(*) FROM t_bike") - 1)
        << "after kill " << k;
    // Upgrades: for each attribute, one debit per level above 1 summed over the bikes.
    for (BikeUpgradeType t : ALL_UPGRADE_TYPES) {
      const std::string type = std::to_string(Code(t));
      ASSERT_EQ(one("SELECT COUNT(*) FROM t_booking WHERE event=112 AND note LIKE 'type_" + EnumName(t) + "_lvl_%'"),
                one("SELECT COALESCE(SUM(level - 1), 0) FROM t_bike_upgrade WHERE type=" + type))
          << EnumName(t) << " after kill " << k;
    }
    // Colours: one debit per colour id in the owned lists beyond the default 1.
    ASSERT_EQ(one("SELECT COUNT(*) FROM t_booking WHERE event=113"),
              one("SELECT COALESCE(SUM(LENGTH(ids) - LENGTH(REPLACE(ids, ',', ''))), 0) FROM t_bike_dress "
                  "WHERE type=1"))
        << "after kill " << k;
    ASSERT_LE(one("SELECT COUNT(*) FROM t_bike"), catalogueBikes);
    // Claims: one row per stage claimed, paying that stage's reward, for every achievement.
    for (const AchieveConfig& a : cfg->AchievesConfig()) {
      const std::string code = std::to_string(Code(a.type));
      const std::string rows = " FROM t_booking WHERE event=121 AND note LIKE '" + code + "\\_%' ESCAPE '\\'";
      const int64_t claimed = one("SELECT claim_idx FROM t_achieve WHERE id=" + code);
      int64_t reward = 0;
      for (int i = 0; i < claimed; ++i) reward += a.getSub(i)->reward;
      ASSERT_EQ(one("SELECT COUNT(*)" + rows), claimed) << code << " after kill " << k;
      ASSERT_EQ(one("SELECT COALESCE(SUM(delta), 0)" + rows), reward) << code << " after kill " << k;
    }
    // Avatars: a bought one has exactly its one debit at its price, one unlocked by an ad none.
    for (const auto& [id, avatar] : cfg->AvatarsCfg()) {
      const std::string rows = " FROM t_booking WHERE event=0 AND note='avatar_" + std::to_string(id) + "'";
      const int64_t bought = one("SELECT COUNT(*) FROM t_avatar WHERE how=1 AND id=" + std::to_string(id));
      ASSERT_EQ(one("SELECT COUNT(*)" + rows), bought) << "avatar " << id << " after kill " << k;
      ASSERT_EQ(one("SELECT COALESCE(SUM(delta), 0)" + rows), -bought * avatar.price) << "avatar " << id;
    }
    purchases = one("SELECT COUNT(*) FROM t_booking WHERE event IN (0, 111, 112, 113, 121)");
  }
  RecordProperty("kills", kills);
  RecordProperty("purchases", static_cast<int>(purchases));
  std::printf("%d kills, %lld purchases stored in all\n", kills, static_cast<long long>(purchases));
}

}  // namespace
}  // namespace vq::test
