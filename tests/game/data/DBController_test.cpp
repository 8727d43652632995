/*
 * Exercises creating, opening, upgrading and refusing the SQLite file behind the game's stores. A
 * test puts the file into some state, calls StartProfile to bring the stores up on it, then checks
 * the result through the stores or with raw SQL counts. Where the file cannot be used, the tests
 * expect isSaving to be false, balances to go on working in memory, and the file's bytes to be
 * unchanged afterwards. DBController::Shutdown has to come before the bytes are compared or
 * altered, so that the game's connection is closed by then.
 */
#include <fstream>
#include <sstream>

#include "DataTestSupport.h"
#include "game/data/DBController.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "support/FileAccess.h"

namespace vq::test {
namespace {

class DBControllerTest : public DataTest {};

// Reads in binary mode so that two copies can be compared byte for byte. A file that cannot be
// opened gives an empty string and no error, so two failed reads would compare as equal.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(DBControllerTest, FreshInstallCreatesTheFileWithAllTablesAndDefaultRows) {
  ASSERT_FALSE(std::filesystem::exists(dbPath()));
  StartProfile();
  ASSERT_TRUE(std::filesystem::exists(dbPath()));
  EXPECT_TRUE(DBController::instance->isSaving());
  for (const char* t : {"t_player", "t_achieve", "t_bike", "t_bike_upgrade", "t_bike_dress", "t_bike_dress_use",
                        "t_booking", "t_level_try"})
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='") + t + "'"), 1) << t;
  // In LIKE a bare underscore matches any single character, so it is escaped to count only names
  // that really begin with "best_". The two counts together cover the whole table: 21 + 13 = 34
  // rows.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_player WHERE name LIKE 'best\\_%' ESCAPE '\\'"), 21);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_player WHERE name NOT LIKE 'best\\_%' ESCAPE '\\'"), 13);
  for (const char* row : {"best__1", "best__3", "best_endless_1", "best_marathon_3", "best_free_2"})
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM t_player WHERE name='") + row + "' AND val=0"), 1) << row;
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='coin'"), 1000);
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='quality_recommend'"), -1);
  // The opening 1000 coins are not booked. A balance is therefore its start value plus the sum of
  // the ledger's deltas, and that sum is zero here.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 0);
}

TEST_F(DBControllerTest, LoadingTwiceAddsNoRows) {
  StartProfile();
  const char* tables[] = {"t_player", "t_achieve", "t_bike", "t_bike_upgrade", "t_bike_dress", "t_bike_dress_use"};
  std::map<std::string, int64_t> before;
  // The counts are taken after the first load has filled in the default rows, so any growth later
  // comes from a load that inserted a row already there.
  for (const char* t : tables) before[t] = Count(std::string("SELECT COUNT(*) FROM ") + t);
  Restart();
  Restart();
  for (const char* t : tables) EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + t), before[t]) << t;
}

TEST_F(DBControllerTest, OldLedgerGainsTheThreeColumnsOnceAndKeepsItsRows) {
  {
    // The old table is made before the controller first opens the file, in a scope of its own so
    // that this connection is closed when StartProfile runs.
    SQLite::Database db(dbPath(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(ReadFile(std::string(VELQUORA_FIXTURES_DIR) + "/old_booking.sql"));
  }
  StartProfile();
  auto* db = DBController::instance;
  EXPECT_TRUE(db->isColumnExists("t_booking", "uid"));
  EXPECT_TRUE(db->isColumnExists("t_booking", "device"));
  EXPECT_TRUE(db->isColumnExists("t_booking", "time_local"));
  // The lookup is case-sensitive, although SQLite itself treats uid and UID as the same column.
  EXPECT_FALSE(db->isColumnExists("t_booking", "UID"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 2);
  // Rows older than the columns get these fill values. Zero counts as having no identity, which is
  // why the UpdateUidAndDeviceId call below can still stamp them.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE uid=0 AND device=0 AND time_local='1970-01-01'"), 2);
  const int64_t columns = Count("SELECT COUNT(*) FROM pragma_table_info('t_booking')");
  EXPECT_EQ(columns, 13);
  // The upgrade is repeated on the open connection and again after a restart. SQLite refuses to
  // add a column that already exists, so a repeat that tried to would fail instead of leaving 13.
  db->initTables();
  Restart();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM pragma_table_info('t_booking')"), columns);
  // Old rows join the ledger like any other once the player has an identity.
  DataBooking::getInstance()->UpdateUidAndDeviceId(5, 6);
  auto row = DataBooking::getInstance()->QueryOneForUpload();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->delta, 120);
  EXPECT_EQ(row->version, "0.9");
}

TEST_F(DBControllerTest, AFileThatIsNotADatabaseIsKeptAndTheSessionRunsWithoutSaving) {
  // The text does not start with the header SQLite requires, so it is rejected when the file is
  // first read as a database.
  const std::string junk = "these are someone's notes, not a database\n" + std::string(5000, 'x');
  { std::ofstream(dbPath(), std::ios::binary) << junk; }
  StartProfile();
  EXPECT_FALSE(DBController::instance->isSaving());
  EXPECT_TRUE(Log::CapturedContains("cannot be used"));
  EXPECT_TRUE(Log::CapturedContains("without saving"));
  // The session still plays: the stores work in memory.
  auto* player = DataPlayer::getInstance();
  EXPECT_EQ(player->getNumCoin(), 1000);
  EXPECT_TRUE(player->AddCoin(50, BookingEventType::LEVEL_TRY, ""));
  EXPECT_EQ(player->getNumCoin(), 1050);
  DBController::Shutdown();
  EXPECT_EQ(ReadFile(dbPath()), junk);
  // SQLite names its write-ahead log after the database with -wal added. None may be left beside a
  // file that is not the game's.
  EXPECT_FALSE(std::filesystem::exists(dbPath() + "-wal"));
}

TEST_F(DBControllerTest, ADamagedDatabaseIsKeptAsItIsAndTheSessionRunsWithoutSaving) {
  StartProfile();
  ASSERT_TRUE(DataPlayer::getInstance()->AddCoin(250, BookingEventType::LEVEL_TRY, ""));
  int64_t page = 0, root = 0;
  {
    SQLite::Database db = Raw();
    // Page size and root page are looked up while the file is still whole, because the damage is
    // aimed at exactly one table.
    page = db.execAndGet("PRAGMA page_size").getInt64();
    root = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name='t_bike_upgrade'").getInt64();
  }
  DBController::Shutdown();
  // Page 1 holds the file header and the schema. Overwriting it would make the file
  // unrecognisable, which is the previous test's case and not this one.
  ASSERT_GT(root, 1);
  std::string bytes = ReadFile(dbPath());
  // Pages count from 1, so page n ends at byte n * page. With 4096-byte pages and root 5, the
  // overwritten range is bytes 16384 to 20479, and the file must hold at least 20480.
  ASSERT_GE(static_cast<int64_t>(bytes.size()), root * page);
  // One table's page overwritten, as a failing flash cell or a torn copy leaves it; the rest still reads.
  std::fill_n(bytes.begin() + (root - 1) * page, page, '\xA5');
  { std::ofstream(dbPath(), std::ios::binary | std::ios::trunc) << bytes; }

  StartProfile();
  // One bad page in t_bike_upgrade is enough to give up saving for the whole session, even though
  // the coins live in another table.
  EXPECT_FALSE(DBController::instance->isSaving());
  EXPECT_TRUE(Log::CapturedContains("cannot be used"));
  EXPECT_TRUE(DataPlayer::getInstance()->AddCoin(10, BookingEventType::LEVEL_TRY, ""));
  DBController::Shutdown();
  EXPECT_EQ(ReadFile(dbPath()), bytes);
}

TEST_F(DBControllerTest, ADatabaseHeldByAnotherProcessIsNotTouchedAndTheSessionRunsInMemory) {
  StartProfile();
  ASSERT_TRUE(DataPlayer::getInstance()->AddCoin(250, BookingEventType::LEVEL_TRY, ""));
  DBController::Shutdown();
  const std::string before = ReadFile(dbPath());
  {
    SQLite::Database holder = Raw();
    // SQLite's locks work between connections, so a second one in this process is enough to hold
    // the file. In write-ahead mode BEGIN EXCLUSIVE alone would still let others read; the locking
    // mode set first keeps them out as well.
    holder.exec("PRAGMA locking_mode=EXCLUSIVE");
    holder.exec("BEGIN EXCLUSIVE");
    StartProfile();
    EXPECT_FALSE(DBController::instance->isSaving());
    EXPECT_TRUE(Log::CapturedContains("without saving"));
    EXPECT_TRUE(DataPlayer::getInstance()->AddCoin(10, BookingEventType::LEVEL_TRY, ""));
    // The session in memory ends before the lock is released, so it has no moment at which it
    // could reach the file.
    DBController::Shutdown();
    holder.exec("ROLLBACK");
  }
  EXPECT_EQ(ReadFile(dbPath()), before);
  StartProfile();
  // 1000 + 250 = 1250: the 10 coins earned in memory are gone, and the balance saved earlier is
  // intact.
  EXPECT_EQ(DataPlayer::getInstance()->getNumCoin(), 1250);
}

// A database the game may read but not write would take the session's rewards and lose them all: it is
// found at open, and the session runs as it does on a file it cannot use, leaving the file as it was.
TEST_F(DBControllerTest, ADatabaseThatCannotBeWrittenIsFoundAtOpenAndTheSessionRunsWithoutSaving) {
  namespace fs = std::filesystem;
  using fs::perms;
  struct Case {
    const char* what;
    perms file, folder;
  };
  const perms r = perms::owner_read | perms::group_read | perms::others_read;
  const perms rx = r | perms::owner_exec | perms::group_exec | perms::others_exec;
  // The second case fails although the file itself is writable: to change a database SQLite has to
  // create a journal or log beside it, and the folder forbids that.
  const Case cases[] = {
      {"a read-only file", r, perms::owner_all},
      {"a read-only folder", r | perms::owner_write, rx},
      {"a read-only file in a read-only folder", r, rx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The position in the array gives each case its own folder, case-0 to case-2. The loop
    // variable must stay a reference, since the subtraction only works on an element of the array
    // itself.
    const std::string folder = dir->file(std::string("case-") + std::to_string(&c - cases));
    fs::create_directories(folder);
    const std::string file = folder + "/velquora";
    Application::SetPersistentDataPath(folder);
    StartProfile();
    ASSERT_TRUE(DataPlayer::getInstance()->AddCoin(250, BookingEventType::LEVEL_TRY, ""));
    DBController::Shutdown();
    const std::string before = ReadFile(file);
    fs::permissions(file, c.file);
    fs::permissions(folder, c.folder);
    // Messages captured in the previous pass of the loop would otherwise satisfy the log checks
    // below.
    Log::ClearCaptured();
    {
      const test::PermissionsApply modes;
      ASSERT_TRUE(modes.ok());
      StartProfile();
      EXPECT_FALSE(DBController::instance->isSaving());
      EXPECT_TRUE(Log::CapturedContains("cannot be used"));
      EXPECT_TRUE(Log::CapturedContains("without saving"));
      // The session still plays: the stores work in memory.
      auto* player = DataPlayer::getInstance();
      // The balance is read first and only the change of 10 is checked, so the test does not
      // depend on what the session in memory starts with.
      const int64_t coins = player->getNumCoin();
      EXPECT_TRUE(player->AddCoin(10, BookingEventType::LEVEL_TRY, ""));
      EXPECT_EQ(player->getNumCoin(), coins + 10);
      DBController::Shutdown();
    }
    // Write access has to return before the last StartProfile, which must be saving again, and
    // before the folder's contents can be deleted.
    fs::permissions(folder, perms::owner_all);
    fs::permissions(file, r | perms::owner_write);
    EXPECT_EQ(ReadFile(file), before);
    StartProfile();
    EXPECT_TRUE(DBController::instance->isSaving());
    EXPECT_EQ(DataPlayer::getInstance()->getNumCoin(), 1250);
    DBController::Shutdown();
  }
}

TEST_F(DBControllerTest, OpenTwiceKeepsTheFirstConnection) {
  DBController* first = DBController::Open(dir->path());
  // Pointers are compared: a second Open must hand back the same object, because code that took
  // the first one may still be using it.
  EXPECT_EQ(DBController::Open(dir->path()), first);
  EXPECT_EQ(DBController::getInstance(), first);
}

}  // namespace
}  // namespace vq::test
