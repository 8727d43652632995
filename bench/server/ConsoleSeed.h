// A game's worth of stored rows for the console benchmark, written straight into the store's tables a
// table at a time (SQLite: one prepared insert in a transaction; PostgreSQL: COPY). Players, devices,
// ledger rows with sound check values and balance chains, races and their board rows, flags and
// analytics events, spread over the last days; one "whale" player holds a long ledger.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vq::server::bench {

struct SeedPlan {
  int players = 100000;
  int ledgerRows = 1000000;
  int whaleRows = 20000;  // of the ledger rows, those of player 1
  int racesPerPlayer = 3;
  int eventsPerPlayer = 3;
  int flaggedEvery = 100;  // one player in this many is flagged
  int days = 30;
  int64_t now = 0;
};

using Row = std::vector<std::string>;

class TableSink {
 public:
  virtual ~TableSink() = default;
  virtual void begin(const std::string& table, const std::vector<std::string>& columns) = 0;
  virtual void row(const Row& values) = 0;
  virtual void end() = 0;
};

/// Fills every table through the sink; answers how many rows it wrote in all.
int64_t SeedTables(const SeedPlan& plan, TableSink& sink);

/// Sinks on an SQLite file and on a PostgreSQL database whose tables the server's store already made.
std::unique_ptr<TableSink> SqliteSink(const std::string& path);
std::unique_ptr<TableSink> PostgresSink(const std::string& url);

/// A nickname of the seeded players, for the search benchmark.
std::string SeedName(int index);

}  // namespace vq::server::bench
