// A data directory with the real catalogue loaded and the local profile opened on a real database file.
#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

#include "support/TestSupport.h"

namespace vq {
class RacingGameConfig;
}

namespace vq::test {

class DataTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Loads the catalogue from the resources under the current root.
  void LoadCatalogue();
  /// Creates the tables and loads the stores as the game does at start-up.
  void StartProfile();
  /// Closes the database and starts again on the same file, as a new process would.
  void Restart();
  std::string dbPath() const { return dir->file("velquora"); }
  /// A second connection on the database file, for looking at rows directly.
  SQLite::Database Raw() const;
  int64_t Count(const std::string& sql) const;

  RacingGameConfig* cfg = nullptr;
};

}  // namespace vq::test
