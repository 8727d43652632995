#include <filesystem>

#include "admin/ConsoleStore.h"
#include "admin/PostgresConsoleStore.h"
#include "admin/SqliteConsoleStore.h"
#include "store/SqliteStore.h"

namespace vq::server {

std::unique_ptr<ConsoleStore> OpenConsoleStore(const std::string& dbUrl, const std::string& dataDir) {
  if (!dbUrl.empty()) return std::make_unique<PostgresConsoleStore>(dbUrl);
  return std::make_unique<SqliteConsoleStore>((std::filesystem::path(dataDir) / kSqliteFileName).string());
}

}  // namespace vq::server
