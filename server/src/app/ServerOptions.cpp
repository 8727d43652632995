/*
 * Turns the command line into a ServerOptions, or into an exit code when the program should end.
 * The defaults of ServerOptions serve as the option defaults too: options are bound to its fields,
 * and parsing overwrites only what was given. The listen address takes a detour through a local
 * text that ParseListen splits after parsing, and the last check is that certificate and key come
 * together.
 */
#include "app/ServerOptions.h"

#include <CLI/CLI.hpp>

#include "http/Params.h"

namespace vq::server {

bool ParseListen(const std::string& text, std::string& host, int& port) {
  const size_t colon = text.rfind(':');
  // The last colon separates the port, so the colons of a bracketed IPv6 host stay in the host:
  // "[::1]:8080" splits into "[::1]" and "8080", and the brackets are then stripped to "::1".
  if (colon == std::string::npos || colon == 0) return false;
  std::string h = text.substr(0, colon);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  const auto p = ParseDecimal(text.substr(colon + 1));
  // The host is tested again because "[]:80" is empty once its brackets are gone. The outputs are
  // written only after this, so a failed call leaves them unchanged.
  if (h.empty() || !p || *p < 0 || *p > 65535) return false;
  host = h;
  port = static_cast<int>(*p);
  return true;
}

ParsedOptions ParseServerOptions(int argc, char** argv) {
  ParsedOptions out;
  ServerOptions& o = out.options;
  CLI::App app{"velquora-server: the Velquora backend (SQLite by default, PostgreSQL at scale)"};
  std::string listen = o.host + ":" + std::to_string(o.port);
  // Registered on both the main command and "flagged" with the same target fields, so the store
  // can be named before or after the word "flagged".
  auto addStore = [&](CLI::App& a) {
    a.add_option("--data-dir", o.dataDir, "Directory of the SQLite store (velquora-server.db)");
    a.add_option("--db", o.dbUrl, "PostgreSQL connection string, e.g. postgresql://user@host:5432/velquora");
  };
  app.add_option("--listen", listen, "Address to listen on, HOST:PORT (port 0 picks a free one)");
  addStore(app);
  app.add_option("--config", o.configFile, "JSON settings: version announcement, rewards, periods, limits");
  app.add_option("--cert", o.certFile, "TLS certificate chain (PEM); with --key the server speaks HTTPS");
  app.add_option("--key", o.keyFile, "TLS private key (PEM)");
  app.add_option("--base-path", o.basePath, "Path prefix the endpoints are also served under");
  app.add_option("--port-file", o.portFile, "Write the listening port to this file once bound");
  app.add_option("--bikes", o.bikesFile, "Bike catalogue JSON the race checks take the top speed from");
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off");
  app.add_option("--replay-game", o.replayBinary, "The game's executable that re-rides uploaded replays (none: off)")
      ->check(CLI::ExistingFile);
  app.add_option("--replay-workers", o.replayWorkers, "Replays re-ridden at once")->check(CLI::Range(1, 64));
  app.add_option("--replay-seconds", o.replaySeconds, "The time one re-ride may take")->check(CLI::Range(1.0, 3600.0));
  CLI::App* flagged = app.add_subcommand("flagged", "List the flagged players and their flagged rows, then exit");
  addStore(*flagged);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as a ParseError too; exit prints the help or the message and returns
    // the code.
    out.exitCode = app.exit(e);
    return out;
  }
  o.listFlagged = flagged->parsed();
  if (!ParseListen(listen, o.host, o.port)) {
    std::fprintf(stderr, "velquora-server: --listen must be HOST:PORT, not %s\n", listen.c_str());
    out.exitCode = 2;
  } else if (o.certFile.empty() != o.keyFile.empty()) {
    std::fprintf(stderr, "velquora-server: --cert and --key go together\n");
    out.exitCode = 2;
  }
  return out;
}

}  // namespace vq::server
