// Claims and avatar purchases survive the process being killed at any moment: after every kill the
// database is whole, the gem balance equals the ledger's deltas, every claimed stage has exactly one
// claim row and every owned priced avatar exactly one purchase (or none, when an ad unlocked it).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "DataTestSupport.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataAvatars.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataShop.h"
#include "game/online/ProfileController.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

class ShopCrashSafetyTest : public DataTest {};

// Raises progress and claims stages, buys or ad-unlocks avatars until killed. Tells the parent once its
// first move is stored (1), or that everything is claimed and owned already (2).
[[noreturn]] void ShopForever(const std::string& dataDir, unsigned seed, int readyFd) {
  spdlog::set_level(spdlog::level::off);
  DBController::Open(dataDir);
  ProfileController::LoadLocalProfile();
  DataPlayer* player = DataPlayer::getInstance();
  const auto& achieves = RacingGameConfig::instance->AchievesConfig();
  const auto& avatars = RacingGameConfig::instance->AvatarsCfg();
  std::mt19937 rng(seed);
  bool told = false;
  int idle = 0;
  for (;;) {
    if (player->getNumGem() < 250) player->AddGem(400, BookingEventType::WATCH_AD, "top up");
    ShopResult r = ShopResult::Nothing;
    if (rng() % 2) {
      const AchieveConfig& a = achieves[rng() % achieves.size()];
      const int idx = DataAchieve::getInstance()->getItem(a.type)->claimIdx;
      if (auto stage = a.getSub(idx)) {
        DataAchieve::getInstance()->Post(a.type, stage->goal);
        r = DataShop::ClaimAchieve(a.type, idx);
      }
    } else {
      auto it = avatars.begin();
      std::advance(it, static_cast<long>(rng() % avatars.size()));
      r = rng() % 4 ? DataShop::BuyAvatar(it->first) : DataShop::UnlockAvatarByAd(it->first);
    }
    if (r == ShopResult::Failed) _exit(3);
    idle = r == ShopResult::Done ? 0 : idle + 1;
    if (!told && (r == ShopResult::Done || idle > 5000)) {
      told = true;
      const char ready = r == ShopResult::Done ? 1 : 2;
      if (write(readyFd, &ready, 1) != 1) _exit(4);
    }
  }
}

TEST_F(ShopCrashSafetyTest, KilledMidClaimOrPurchaseEveryGemMovementHasWhatItPaidFor) {
  std::mt19937 rng(20240612);
  const int kills = 80;
  int64_t moves = 0;
  for (int k = 0; k < kills; ++k) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // There are only so many stages and avatars: every few kills start on a new record.
    const std::string data = dir->path() + "/run" + std::to_string(k / 4);
    if (child == 0) ShopForever(data, static_cast<unsigned>(k), ready[1]);
    close(ready[1]);
    char byte = 0;
    const bool told = read(ready[0], &byte, 1) == 1;
    const bool started = told && byte == 1;
    close(ready[0]);
    if (started) usleep(static_cast<useconds_t>(rng() % 3000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the shopper stopped by itself, status " << status;
    ASSERT_TRUE(told) << "the shopper ended before it began, status " << status;

    SQLite::Database db(data + "/velquora", SQLite::OPEN_READWRITE);
    auto one = [&](const std::string& sql) { return db.execAndGet(sql).getInt64(); };
    ASSERT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << "after kill " << k;
    ASSERT_EQ(one("SELECT val FROM t_player WHERE name='gem'"),
              one("SELECT COALESCE(SUM(delta), 0) FROM t_booking WHERE type=1"))
        << "after kill " << k;
    // Claims: one row per stage claimed, with the stage's reward, for every achievement.
    for (const AchieveConfig& a : cfg->AchievesConfig()) {
      const std::string code = std::to_string(Code(a.type));
      const int64_t claimed = one("SELECT claim_idx FROM t_achieve WHERE id=" + code);
      ASSERT_EQ(one("SELECT COUNT(*) FROM t_booking WHERE event=121 AND note LIKE '" + code + "\\_%' ESCAPE '\\'"), claimed)
          << code << " after kill " << k;
      int64_t paid = 0;
      for (int i = 0; i < claimed; ++i) paid += a.getSub(i)->reward;
      ASSERT_EQ(one("SELECT COALESCE(SUM(delta), 0) FROM t_booking WHERE event=121 AND note LIKE '" + code +
                    "\\_%' ESCAPE '\\'"),
                paid)
          << code << " after kill " << k;
    }
    // Avatars: a bought one has exactly its one debit, at its price; an ad-unlocked one none.
    for (const auto& [id, avatar] : cfg->AvatarsCfg()) {
      const std::string note = "'avatar_" + std::to_string(id) + "'";
      const int64_t bought = one("SELECT COUNT(*) FROM t_avatar WHERE how=1 AND id=" + std::to_string(id));
      ASSERT_EQ(one("SELECT COUNT(*) FROM t_booking WHERE event=0 AND note=" + note), bought) << id << " after kill " << k;
      ASSERT_EQ(one("SELECT COALESCE(SUM(delta), 0) FROM t_booking WHERE event=0 AND note=" + note), -bought * avatar.price)
          << id;
    }
    const int64_t run = one("SELECT COUNT(*) FROM t_booking WHERE event IN (0, 121)");
    if (k % 4 == 3) moves += run;
  }
  RecordProperty("kills", kills);
  RecordProperty("moves", static_cast<int>(moves));
  std::printf("%d kills, %lld claims and avatar purchases stored\n", kills, static_cast<long long>(moves));
}

}  // namespace
}  // namespace vq::test
