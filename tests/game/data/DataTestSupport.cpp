/*
 * Gives each data test a closed database, a reset TimeManager and a loaded catalogue, and puts the
 * same shared state back afterwards. A derived SetUp must call this one before StartProfile.
 */
#include "DataTestSupport.h"

#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DateTime.h"
#include "game/online/ProfileController.h"
#include "game/online/TimeManager.h"
#include "platform/core/GameObject.h"

namespace vq::test {

void DataTest::SetUp() {
  EngineTest::SetUp();
  DBController::Shutdown();
  TimeManager::getInstance()->Reset();
  LoadCatalogue();
}

void DataTest::TearDown() {
  DBController::Shutdown();
  DateTime::SetClockOverride(std::nullopt);
  TimeManager::getInstance()->Reset();
  EngineTest::TearDown();
}

void DataTest::LoadCatalogue() {
  cfg = GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  ASSERT_TRUE(cfg->IsConfigLoaded());
}

void DataTest::StartProfile() { ProfileController::LoadLocalProfile(); }

void DataTest::Restart() {
  // Closing first makes the next load read from the file.
  DBController::Shutdown();
  StartProfile();
}

SQLite::Database DataTest::Raw() const { return SQLite::Database(dbPath(), SQLite::OPEN_READWRITE); }

// Opens a new connection for each query, so it sees only committed data.
int64_t DataTest::Count(const std::string& sql) const {
  SQLite::Database db = Raw();
  return db.execAndGet(sql).getInt64();
}

}  // namespace vq::test
