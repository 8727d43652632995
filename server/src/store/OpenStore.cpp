/*
 * Chooses the store by whether dbUrl is empty, and creates the data directory only for SQLite.
 */
#include "store/OpenStore.h"

#include <filesystem>

#include "store/PostgresStore.h"
#include "store/SqliteStore.h"

namespace vq::server {

std::unique_ptr<Store> OpenStore(const std::string& dbUrl, const std::string& dataDir) {
  if (!dbUrl.empty()) return std::make_unique<PostgresStore>(dbUrl);
  std::error_code ec;
  // A directory that already exists is no error, so later starts pass through here too.
  std::filesystem::create_directories(dataDir, ec);
  if (ec) throw StoreError("cannot create the data directory " + dataDir + ": " + ec.message());
  return std::make_unique<SqliteStore>((std::filesystem::path(dataDir) / kSqliteFileName).string());
}

}  // namespace vq::server
