/*
 * Chooses where the console keeps its data: PostgreSQL when a database URL is given, otherwise a
 * SQLite file in the data directory.
 */
#include <filesystem>

#include "admin/ConsoleStore.h"
#include "admin/PostgresConsoleStore.h"
#include "admin/SqliteConsoleStore.h"
#include "store/SqliteStore.h"

namespace vq::server {

std::unique_ptr<ConsoleStore> OpenConsoleStore(const std::string& dbUrl, const std::string& dataDir, Store& server) {
  if (!dbUrl.empty()) return std::make_unique<PostgresConsoleStore>(dbUrl);
  // A null result is expected when `server` is not SQLite-backed; no writer turn is passed then.
  auto* sqlite = dynamic_cast<SqliteStore*>(&server);
  return std::make_unique<SqliteConsoleStore>((std::filesystem::path(dataDir) / kSqliteFileName).string(),
                                              sqlite ? &sqlite->writerTurn() : nullptr);
}

}  // namespace vq::server
