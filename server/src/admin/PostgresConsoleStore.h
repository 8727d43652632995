// The console's store on the server's PostgreSQL database: a small pool of connections of its own.
// Its tables and indexes are made once, under an advisory lock, by the first process that starts with
// the console on; building the indexes on a large database holds writes to those tables meanwhile.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "admin/ConsoleStore.h"

namespace vq::server {

class PostgresConsoleStore final : public ConsoleStore {
 public:
  explicit PostgresConsoleStore(std::string url);
  ~PostgresConsoleStore() override;

  std::unique_ptr<ConsoleTx> begin(bool write) override;
  std::string kind() const override { return "postgresql"; }

  struct Connection;

 private:
  friend class PostgresConsoleTx;
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> c);

  std::string url_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace vq::server
