// The fixture of the API tests: a server in this process on a real loopback socket, once on SQLite and
// once on PostgreSQL (a fresh database of one cluster started for the whole run), and the calls a
// game client makes, so each test reads as the traffic it sends.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/GameRequests.h"
#include "support/InProcessServer.h"
#include "support/PgCluster.h"

namespace vq::server::testing {

struct Player {
  int64_t uid = 0;
  int64_t device = 0;
  std::string token;
  std::string did;
  int64_t nextLocalId = 1;
  int64_t coin = 1000;
  int64_t gem = 0;
};

/// The run's PostgreSQL cluster, started on first use; null with the reason when it is not installed.
/// Any other failure to start it fails the calling test.
PgCluster* SharedPostgres(std::string& skipReason);

class ApiTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  void TearDown() override { server_.reset(); }

 public:
  // Public so that the tables of cases can call them through the fixture.

  /// Restarts the server on the same store with other settings.
  void Restart(ServerConfig config);
  InProcessServer& server() { return *server_; }
  TestClient client(const std::string& token = {}) const;

  Player Login(const std::string& did);
  Reply Get(const std::string& path, const Query& q, const std::string& token = {}) const;
  /// A ledger row that follows the player's balance chain, with the right check value.
  Reply Book(Player& p, int event, int type, int64_t delta, const std::string& note = {},
             const std::string& time = "2024-03-01 12:00:00");
  Reply Race(const Player& p, LevelReport r);
  void Snapshot(const Player& p, const std::string& uname, int avatar, int64_t exp);
  std::vector<FlaggedPlayer> Flagged();

  TempDir data_{"vq-api-data"};
  std::string storeUrl_;
  std::unique_ptr<InProcessServer> server_;
};

/// Settings for tests: the defaults with the request limit high enough never to get in the way.
ServerConfig TestConfig();

}  // namespace vq::server::testing
