#include "game/data/DBController.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "game/data/DataAchieve.h"
#include "game/data/DataAvatars.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikeDressUse.h"
#include "game/data/DataBikes.h"
#include "game/data/DataBooking.h"
#include "game/data/DataLevelsTry.h"
#include "game/data/DataPlayer.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

DBController* DBController::instance = nullptr;

namespace {
std::unique_ptr<DBController>& owned() {
  static std::unique_ptr<DBController> c;
  return c;
}
}  // namespace

DBController::~DBController() = default;

SQLite::Database& data::Connection() { return *DBController::getInstance()->dbcon; }

DBController* DBController::getInstance() {
  if (!instance) Open(Application::persistentDataPath());
  return instance;
}

DBController* DBController::Open(const std::string& dataDir) {
  if (instance) return instance;
  owned().reset(new DBController());
  instance = owned().get();
  instance->OpenFile(dataDir);
  return instance;
}

void DBController::Shutdown() {
  DataPlayer::ResetInstance();
  DataAchieve::ResetInstance();
  DataBikes::ResetInstance();
  DataBikeDress::ResetInstance();
  DataBikeDressUse::ResetInstance();
  DataBooking::ResetInstance();
  DataLevelsTry::ResetInstance();
  DataAvatars::ResetInstance();
  instance = nullptr;
  owned().reset();
}

void DBController::OpenFile(const std::string& dataDir) {
  Log::info("DBController persistentDataPath {}", dataDir);
  filePath = (std::filesystem::path(dataDir) / DB_NAME).string();
  try {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    dbcon = std::make_unique<SQLite::Database>(filePath, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Opening is lazy: reading the schema is what tells a database from any other file.
    dbcon->exec("PRAGMA schema_version");
    // A damaged page fails only the reads and writes that reach it, which would leave the stores half
    // loaded and let new rows land beside lost ones; such a file is kept for repair instead.
    std::string check = dbcon->execAndGet("PRAGMA quick_check(1)").getString();
    if (check != "ok") {
      std::replace(check.begin(), check.end(), '\n', ' ');
      throw std::runtime_error("damaged: " + check);
    }
    dbcon->setBusyTimeout(2000);
    // The write-ahead log keeps every commit whole if the app is killed at any moment; a commit is
    // synced at checkpoints, which is what a game on a phone can afford on every coin change.
    dbcon->exec("PRAGMA journal_mode=WAL");
    dbcon->exec("PRAGMA synchronous=NORMAL");
    // SQLite quietly opens a file it may not write read-only; every save would then fail.
    if (sqlite3_db_readonly(dbcon->getHandle(), "main") == 1) throw std::runtime_error("the file cannot be written");
    saving = true;
  } catch (const std::exception& e) {
    OpenInMemory(e.what());
  }
}

void DBController::OpenInMemory(const std::string& why) {
  Log::error("DBController: the database {} cannot be used ({}); the file is kept as it is", filePath, why);
  Log::error("DBController: this session runs without saving; progress made now will not be kept");
  dbcon = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  saving = false;
}

bool DBController::initTables() {
  try {
    DataPlayer::getInstance()->initTables();
    DataAchieve::getInstance()->initTables();
    DataBikes::getInstance()->initTables();
    DataBikeDress::getInstance()->initTables();
    DataBikeDressUse::getInstance()->initTables();
    DataBooking::getInstance()->initTables();
    DataLevelsTry::getInstance()->initTables();
    DataAvatars::getInstance()->initTables();
    return true;
  } catch (const std::exception& e) {
    Log::error("DBController.initTables failed: {}", e.what());
    if (saving) {
      // A file that opened but will not take our tables (read-only, damaged) must not be written to.
      OpenInMemory(e.what());
      return initTables();
    }
    return false;
  }
}

bool DBController::isColumnExists(const std::string& table, const std::string& column) {
  // The table name is always one of the program's own; it is quoted as an identifier all the same.
  std::string quoted = "\"";
  for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  quoted += "\"";
  SQLite::Statement q(*dbcon, "PRAGMA table_info(" + quoted + ")");
  while (q.executeStep()) {
    const std::string name = q.getColumn("name").getString();
    Log::debug("{} column {}", table, name);
    if (name == column) return true;
  }
  return false;
}

void DBController::addColumnIfNotExists(const std::string& table, const std::string& column, const std::string& type) {
  if (!isColumnExists(table, column)) {
    dbcon->exec("ALTER TABLE " + table + " ADD COLUMN " + column + " " + type);
    Log::info("DBController: added column {}.{}", table, column);
  }
}

}  // namespace vq
