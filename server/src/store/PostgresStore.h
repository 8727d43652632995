// The store for many server processes: one PostgreSQL database, a pool of connections per process with
// statements prepared once per connection. Uniqueness and order live in the database, so processes
// share players, tokens, reports and claims without talking to each other.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/Store.h"

namespace vq::server {

class PostgresStore final : public Store {
 public:
  /// Connects with a libpq connection string or URI ("postgresql://user@host:port/db") and creates the
  /// tables if needed; throws StoreError when it cannot.
  explicit PostgresStore(std::string url);
  ~PostgresStore() override;

  std::unique_ptr<StoreTx> begin() override;
  std::string kind() const override { return "postgresql"; }

  struct Connection;

 private:
  friend class PostgresTx;
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> c);

  std::string url_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace vq::server
