/*
 * Runs the server as a child process and reads its SQLite store directly. Start writes the config,
 * spawns the server and polls the port file; only when a port appears does it set the address and
 * the store path that From needs. Stop ends and reaps the process, also for the destructor.
 */
#include "DrillServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace vq::drill {

DrillServer::~DrillServer() {
  if (pid_ > 0) Stop();
}

bool DrillServer::Start(const std::string& exe, const std::string& dir, std::string& error) {
  const std::string portFile = dir + "/port", config = dir + "/config.json";
  // The temporary stream closes at the end of this statement, so the config is on disk before the
  // server starts.
  std::ofstream(config) << R"({"rate_limit_per_minute": 0})" << "\n";
  // Port 0 lets the system choose a free port, which is why the real one must come back through
  // the port file.
  std::vector<std::string> argv{exe, "--listen", "127.0.0.1:0", "--data-dir", dir, "--config", config,
                                "--port-file", portFile, "--log-level", "warn"};
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, (dir + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int rc = posix_spawn(&pid_, exe.c_str(), &fa, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    pid_ = -1;
    error = "velquora-server could not be started";
    return false;
  }
  int port = 0;
  // 400 tries 25 ms apart make the 10 s named below. A port file that is absent or still empty
  // leaves port at 0.
  for (int i = 0; i < 400 && port == 0; ++i) {
    std::ifstream(portFile) >> port;
    if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    int st = 0;
    // WNOHANG returns 0 while the server still runs. If it has ended, this call reaps it, so pid_
    // is cleared to keep Stop from signalling it.
    if (port == 0 && waitpid(pid_, &st, WNOHANG) == pid_) {
      pid_ = -1;
      error = "velquora-server ended at start (see " + dir + "/server.log)";
      return false;
    }
  }
  if (port == 0) {
    Stop();
    error = "velquora-server did not listen within 10 s";
    return false;
  }
  db_ = dir + "/velquora-server.db";
  base_ = "http://127.0.0.1:" + std::to_string(port) + "/velquora";
  return true;
}

// Returns the raw wait status, and 0 when nothing runs, so a second call does no harm.
int DrillServer::Stop() {
  if (pid_ <= 0) return 0;
  kill(pid_, SIGTERM);
  int st = 0;
  waitpid(pid_, &st, 0);
  pid_ = -1;
  return st;
}

Uploaded DrillServer::From(const std::set<std::string>& dids) const {
  Uploaded u;
  if (dids.empty()) return u;
  // Each call opens its own connection, so lanes on several threads share none; it waits up to 5 s
  // for a lock.
  SQLite::Database db(db_, SQLite::OPEN_READONLY);
  db.setBusyTimeout(5000);
  std::string in;
  // Three identifiers give "?,?,?", and bind fills them from index 1.
  for (size_t i = 0; i < dids.size(); ++i) in += i ? ",?" : "?";
  const std::string devices = "SELECT id FROM devices WHERE did IN (" + in + ")";
  auto bind = [&](SQLite::Statement& q) {
    int i = 1;
    for (const std::string& d : dids) q.bind(i++, d);
  };
  SQLite::Statement b(db, "SELECT local_id, id, uid, event, type, delta, result, note FROM bookings WHERE device IN (" +
                              devices + ") ORDER BY id");
  bind(b);
  while (b.executeStep()) {
    const int64_t local = b.getColumn(0).getInt64();
    const ServerBooking row{b.getColumn(1).getInt64(), b.getColumn(2).getInt64(), b.getColumn(3).getInt64(),
                            b.getColumn(4).getInt64(), b.getColumn(5).getInt64(), b.getColumn(6).getInt64(),
                            b.getColumn(7).getString()};
    // emplace keeps the first row, the one with the lowest server id: local id 7 stored as 3 and 9
    // stays as 3, and 7 goes into bookingsTwice.
    if (!u.bookings.emplace(local, row).second) u.bookingsTwice.insert(local);
  }
  // An end time at the 1970 epoch counts as a race not finished.
  SQLite::Statement l(db, "SELECT local_id, id, uid, level, revive_num, revive_gem, end_time_local <> '1970-01-01 00:00:00' "
                          "FROM levels WHERE device IN (" + devices + ") ORDER BY id");
  bind(l);
  while (l.executeStep()) {
    const int64_t local = l.getColumn(0).getInt64();
    const ServerLevel row{l.getColumn(1).getInt64(), l.getColumn(2).getInt64(), l.getColumn(3).getInt64(),
                          l.getColumn(4).getInt64(), l.getColumn(5).getInt64(), l.getColumn(6).getInt() != 0};
    if (!u.levels.emplace(local, row).second) u.levelsTwice.insert(local);
  }
  return u;
}

}  // namespace vq::drill
