// Garage purchases survive the process being killed at any moment: after every kill the database is
// whole, the balances equal their start plus the ledger's deltas, every debit has the bike, upgrade or
// colour it paid for and every bike, upgrade or colour beyond the defaults has its debit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "DataTestSupport.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataPurchase.h"
#include "game/online/ProfileController.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

class PurchaseCrashSafetyTest : public DataTest {};

// Buys in a loop until killed: the next locked bike, an upgrade of a random attribute below level 10, or
// a new colour, topping coins and gems up when they run short. Tells the parent once its first purchase
// is stored.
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
    switch (rng() % 3) {
      case 0:
        r = DataPurchase::UnlockBike(bike.id, bike.price % 20000);
        break;
      case 1: {
        const BikeUpgradeType type = ALL_UPGRADE_TYPES[rng() % ALL_UPGRADE_TYPES.size()];
        if (bikes->getUpgradeLevel(bike.id, type) < RacingGameConfig::MaxUpgradeLevel)
          r = DataPurchase::UpgradeBike(bike.id, type, 100 + static_cast<int>(rng() % 900));
        break;
      }
      default: {
        const int colour = 2 + static_cast<int>(dress->getItem(bike.id)->dresses.at(BikeDressType::COLOR).size());
        r = DataPurchase::UnlockDress(bike.id, BikeDressType::COLOR, colour, 0, 30, std::to_string(colour));
        break;
      }
    }
    if (r == PurchaseResult::Failed) _exit(3);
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
    purchases = one("SELECT COUNT(*) FROM t_booking WHERE event IN (111, 112, 113)");
  }
  RecordProperty("kills", kills);
  RecordProperty("purchases", static_cast<int>(purchases));
  std::printf("%d kills, %lld purchases stored in all\n", kills, static_cast<long long>(purchases));
}

}  // namespace
}  // namespace vq::test
