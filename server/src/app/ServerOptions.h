// The command line of velquora-server.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vq::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string dataDir = ".";  // SQLite store lives here unless dbUrl is given
  std::string dbUrl;          // "postgresql://..." selects PostgreSQL
  std::string configFile;
  std::string certFile;
  std::string keyFile;
  std::string basePath = "/velquora";
  std::string portFile;  // the bound port is written here once listening
  std::string bikesFile;
  std::string logLevel = "info";
  std::string replayBinary;    // the game's executable that re-rides replays; empty: none are re-ridden
  int replayWorkers = 1;       // re-rides at once
  double replaySeconds = 120;  // the time one re-ride may take
  bool listFlagged = false;  // the "flagged" command: list flagged players and leave
};

/// Parses argv; answers the options, or an exit code when the program should end (--help: 0, error: 2).
struct ParsedOptions {
  ServerOptions options;
  std::optional<int> exitCode;
};
ParsedOptions ParseServerOptions(int argc, char** argv);

/// "HOST:PORT" (the host may be "[v6]"); false when malformed.
bool ParseListen(const std::string& text, std::string& host, int& port);

}  // namespace vq::server
