// A PostgreSQL server of the test's own: initdb and pg_ctl in a temporary directory, listening on a free
// loopback port only, stopped and removed with the object. PostgreSQL refuses to run as root, so under
// root the cluster runs as the unprivileged user "nobody" and its directory is handed to that user.
#pragma once
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vq::server::testing {

class PgCluster {
 public:
  /// The directory holding initdb and pg_ctl (/usr/lib/postgresql/<version>/bin), or empty when none is installed.
  static std::string FindBinDir();

  /// Starts a cluster; durable keeps fsync and synchronous commits on (benchmarks), tests run without them.
  /// Throws std::runtime_error with the tool's log when it cannot start.
  explicit PgCluster(bool durable = false);
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  int port() const { return port_; }
  /// A connection URI for a database of the cluster.
  std::string url(const std::string& database) const;
  /// Creates a fresh database and answers its URI.
  std::string createDatabase();

 private:
  std::vector<std::string> asOwner(std::vector<std::string> argv) const;

  TempDir dir_{"vq-pg"};
  std::string bin_;
  std::string data_;
  int port_ = 0;
  bool asNobody_ = false;
  int databases_ = 0;
};

}  // namespace vq::server::testing
