// Owner of the one connection to the local SQLite database "velquora" in the persistent data directory.
// It creates the stores' tables in a fixed order and adds columns that older databases lack. A file
// that cannot be opened as a database, or is damaged, is never touched: the session then runs in memory
// and saves nothing, so the stored progress survives for a later fix.
#pragma once
#include <memory>
#include <string>

namespace SQLite {
class Database;
}

namespace vq {

namespace data {
SQLite::Database& Connection();
}

class DBController {
 public:
  static constexpr const char* DB_NAME = "velquora";

  /// The shared controller, or null before the first getInstance()/Open().
  static DBController* instance;

  /// The shared controller; opens "<persistent data path>/velquora" on first use.
  static DBController* getInstance();
  /// Opens the database in the given directory and makes it the shared controller (once per process in
  /// the game; tests may call Shutdown() and open again).
  static DBController* Open(const std::string& dataDir);
  /// Closes the connection and forgets every store's copy in memory (tests and tools).
  static void Shutdown();

  /// False when the file could not be used and this session keeps its changes in memory only.
  bool isSaving() const { return saving; }
  const std::string& path() const { return filePath; }

  /// Creates every store's tables: DataPlayer, DataAchieve, DataBikes, DataBikeDress, DataBikeDressUse,
  /// DataBooking, DataLevelsTry, DataAvatars (which reads its own at once). False (logged) when the
  /// database refused.
  bool initTables();
  bool isColumnExists(const std::string& table, const std::string& column);
  void addColumnIfNotExists(const std::string& table, const std::string& column, const std::string& type);

  ~DBController();

 private:
  friend SQLite::Database& data::Connection();
  DBController() = default;
  void OpenFile(const std::string& dataDir);
  void OpenInMemory(const std::string& why);

  std::unique_ptr<SQLite::Database> dbcon;
  std::string filePath;
  bool saving = true;
};

}  // namespace vq
