/*
 * Sets up a throw-away PostgreSQL cluster: the constructor runs initdb and then starts the server
 * on a free port, and the destructor stops it. The tools are all started through asOwner, so the
 * files initdb makes belong to the same user that later starts and stops the server. Databases for
 * tests are created over a connection to the cluster's postgres database.
 */
#include "support/PgCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <pqxx/pqxx>
#include <stdexcept>

#include "support/Processes.h"

namespace vq::server::testing {

namespace fs = std::filesystem;

// With the error code the loop simply has no entries when the directory is missing, which leads to
// the empty answer. Of several complete installations the last in path order wins, so 16 is taken
// over 15.
std::string PgCluster::FindBinDir() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = e.path() / "bin";
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) found.push_back(bin);
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());
  return found.back().string();
}

std::vector<std::string> PgCluster::asOwner(std::vector<std::string> argv) const {
  if (!asNobody_) return argv;
  const std::string runuser = fs::exists("/usr/sbin/runuser") ? "/usr/sbin/runuser" : "/sbin/runuser";
  std::vector<std::string> out = {runuser, "-u", "nobody", "--"};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

PgCluster::PgCluster(bool durable) {
  bin_ = FindBinDir();
  if (bin_.empty()) throw std::runtime_error("PostgreSQL is not installed (no initdb under /usr/lib/postgresql)");
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) throw std::runtime_error("running as root and there is no user \"nobody\" to run PostgreSQL as");
    asNobody_ = true;
    // mkdtemp makes the directory for its creator alone, so nobody could not create the data
    // directory in it without this change of owner, which must precede initdb.
    if (chown(dir_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
      throw std::runtime_error("cannot hand " + dir_.path() + " to nobody");
  }
  data_ = dir_.file("data");
  const std::string log = dir_.file("tools.log");
  const int init = Run(asOwner({bin_ + "/initdb", "-D", data_, "-A", "trust", "-U", "velquora", "-E", "UTF8",
                                "--locale=C", "--no-sync"}),
                       log);
  if (init != 0) throw std::runtime_error("initdb failed:\n" + ReadFile(log));
  const std::string settings = durable ? "" : " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
  // Another process can take the port between the probe and the start, so each of the five
  // attempts asks for a new one.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreeLoopbackPort();
    const std::string opts = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                             " -c unix_socket_directories= -c max_connections=200" + settings;
    if (Run(asOwner({bin_ + "/pg_ctl", "-D", data_, "-l", dir_.file("postgres.log"), "-w", "-t", "60", "-o", opts,
                     "start"}),
            log) == 0)
      return;
  }
  throw std::runtime_error("pg_ctl start failed:\n" + ReadFile(log) + ReadFile(dir_.file("postgres.log")));
}

// An immediate stop skips the shutdown checkpoint, which is fine for data about to be deleted.
// This body runs before dir_ is destroyed, so the stop comes before the files are removed.
PgCluster::~PgCluster() {
  Run(asOwner({bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"}), dir_.file("tools.log"));
}

std::string PgCluster::url(const std::string& database) const {
  return "postgresql://velquora@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PgCluster::createDatabase() {
  const std::string name = "vq_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  pqxx::connection c(url("postgres"));
  // CREATE DATABASE is refused inside a transaction block, hence the nontransaction. In process
  // 4711 the first call makes vq_4711_1 and the second vq_4711_2.
  pqxx::nontransaction t(c);
  t.exec("CREATE DATABASE " + name);
  return url(name);
}

}  // namespace vq::server::testing
