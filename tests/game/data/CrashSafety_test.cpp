// Balance changes survive the process being killed at any moment: the database stays whole and every
// balance equals its start plus the deltas its ledger holds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "DataTestSupport.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

class CrashSafetyTest : public DataTest {};

// Tells the parent through the pipe once its first change is stored, then changes balances until killed.
[[noreturn]] void SpendAndEarnForever(const std::string& dataDir, unsigned seed, int readyFd) {
  spdlog::set_level(spdlog::level::off);
  DBController::Open(dataDir)->initTables();
  DataPlayer* player = DataPlayer::getInstance();
  player->initData();
  std::mt19937 rng(seed);
  if (!player->AddCoin(1, BookingEventType::LEVEL_TRY, "first")) _exit(3);
  const char ready = 1;
  if (write(readyFd, &ready, 1) != 1) _exit(4);
  for (;;) {
    const int delta = static_cast<int>(rng() % 700) - 300;
    if (rng() % 3 == 0)
      player->AddGem(delta / 10, BookingEventType::WATCH_AD, "g");
    else
      player->AddCoin(delta, BookingEventType::LEVEL_TRY, "c");
  }
}

TEST_F(CrashSafetyTest, KilledMidWriteTheLedgerAndBalancesStillAgree) {
  StartProfile();
  DBController::Shutdown();
  std::mt19937 rng(20240607);
  const int kills = 120;
  int64_t lastRows = 0;
  int grew = 0;
  for (int k = 0; k < kills; ++k) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SpendAndEarnForever(dir->path(), static_cast<unsigned>(k), ready[1]);
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (started) usleep(static_cast<useconds_t>(rng() % 8000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the writer stopped before its first change, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    SQLite::Database db = Raw();
    ASSERT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << "after kill " << k;
    const int64_t coin = db.execAndGet("SELECT val FROM t_player WHERE name='coin'").getInt64();
    const int64_t gem = db.execAndGet("SELECT val FROM t_player WHERE name='gem'").getInt64();
    const int64_t coinDeltas = db.execAndGet("SELECT COALESCE(SUM(delta), 0) FROM t_booking WHERE type=2").getInt64();
    const int64_t gemDeltas = db.execAndGet("SELECT COALESCE(SUM(delta), 0) FROM t_booking WHERE type=1").getInt64();
    ASSERT_EQ(coin, 1000 + coinDeltas) << "after kill " << k;
    ASSERT_EQ(gem, 0 + gemDeltas) << "after kill " << k;
    ASSERT_GE(coin, 0);
    ASSERT_GE(gem, 0);
    // The last row's balance is the balance stored.
    const int64_t lastCoin =
        db.execAndGet("SELECT COALESCE((SELECT result FROM t_booking WHERE type=2 ORDER BY id DESC LIMIT 1), 1000)")
            .getInt64();
    ASSERT_EQ(lastCoin, coin);
    const int64_t rows = db.execAndGet("SELECT COUNT(*) FROM t_booking").getInt64();
    if (rows > lastRows) ++grew;
    lastRows = rows;
  }
  // Every writer stored at least its first change before it was killed.
  EXPECT_EQ(grew, kills);
  RecordProperty("kills", kills);
  RecordProperty("ledger_rows", static_cast<int>(lastRows));
  std::printf("%d kills, %lld ledger rows written in all\n", kills, static_cast<long long>(lastRows));
}

}  // namespace
}  // namespace vq::test
