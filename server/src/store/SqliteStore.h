// The store on one machine: an SQLite file in write-ahead-log mode, one connection per request thread
// (kept in a small pool). Every request writes (its request count at least), and SQLite takes one writer
// at a time, so the transactions of this process queue on a mutex instead of polling SQLite's busy lock;
// BEGIN IMMEDIATE and the busy time-out still order them against any other process on the file.
// The write-ahead log is copied back into the database by a thread of its own twice a second, so no
// request waits for that copy and its flush to disk.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/Store.h"

namespace vq::server {

class SqliteStore final : public Store {
 public:
  /// Opens (and if needed creates) the database file; throws StoreError when it cannot.
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;

  std::unique_ptr<StoreTx> begin() override;
  std::string kind() const override { return "sqlite"; }
  /// Held by every writing transaction of this process; others writing to the same file in this process
  /// (the operator console) take it too, so they queue with the requests instead of polling SQLite's lock.
  std::mutex& writerTurn() { return writer_; }

  struct Connection;

 private:
  friend class SqliteTx;
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> c);
  void checkpointLoop();

  std::string path_;
  std::mutex writer_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  std::thread checkpointer_;
};

/// The file name of the server's store inside a data directory.
inline constexpr const char* kSqliteFileName = "velquora-server.db";

}  // namespace vq::server
