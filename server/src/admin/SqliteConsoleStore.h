// The console's store on the server's SQLite file: its own small pool of connections beside the
// server's. Pages read in deferred transactions, which never hold up the game's writers (write-ahead
// log); a review writes in a short immediate one, queued with the server's writers of this process on
// their mutex.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "admin/ConsoleStore.h"

namespace vq::server {

class SqliteConsoleStore final : public ConsoleStore {
 public:
  /// Opens the file the server's store created and adds the console's tables, indexes and login counter;
  /// writes take `writerTurn` (the server store's) when given.
  SqliteConsoleStore(std::string path, std::mutex* writerTurn);
  ~SqliteConsoleStore() override;

  std::unique_ptr<ConsoleTx> begin(bool write) override;
  std::string kind() const override { return "sqlite"; }

  struct Connection;

 private:
  friend class SqliteConsoleTx;
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> c);

  std::string path_;
  std::mutex* writerTurn_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace vq::server
