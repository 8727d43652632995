// Load on velquora-server over loopback: requests per second and p50/p99 latency of "/login",
// "/queryrank" on a board of 100,000 players and "/report_booking" ingest, each beside "/health" (the
// same server's ceiling) in the same run, on SQLite and on PostgreSQL. The server process is pinned
// to one core with taskset; the load comes from other cores over kept-alive connections. Every run is
// bounded in time and in requests.
//
//   server_load_bench [--seconds S] [--runs N] [--connections C] [--players P] [--core K]
//                     [--store sqlite|postgresql|pg-async|all]
// "postgresql" flushes every commit to disk as PostgreSQL does by default; "pg-async" runs the same
// with synchronous_commit off, which shows what the server process itself costs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/pqxx>

#include "domain/CheckValue.h"
#include "domain/Clock.h"
#include "domain/Crypto.h"
#include "domain/WireTime.h"
#include "store/OpenStore.h"
#include "support/GameRequests.h"
#include "support/PgCluster.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

using namespace vq::server;
using namespace vq::server::testing;
using Steady = std::chrono::steady_clock;

namespace {

struct Settings {
  double seconds = 5;
  int runs = 3;
  int connections = 8;
  int players = 100000;
  int core = -1;
  std::string stores = "all";
  size_t maxRequests = 400000;  // per connection and phase, on top of the time bound
};

struct BenchPlayer {
  int64_t uid = 0;
  int64_t device = 0;
  std::string did;
  std::string token;
};

struct Seeded {
  std::vector<BenchPlayer> players;  // the first ones have known tokens
};

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// Fills the store through its own interface: players with snapshots and today's scores on the
// endless board, and devices with known tokens for the first few thousand.
Seeded Seed(Store& store, int players, int withTokens, int64_t now) {
  Seeded s;
  const std::string stamp = FormatWireTime(now);
  const int64_t today = DayNumber(now);
  auto tx = store.begin();
  for (int i = 0; i < players; ++i) {
    const int64_t uid = tx->createPlayer(stamp);
    if (i < withTokens) {
      BenchPlayer p;
      p.uid = uid;
      p.did = "bench-device-" + std::to_string(i);
      p.token = NewDeviceToken();
      p.device = tx->createDevice(uid, DeviceLogin{p.did, "Bench Phone", "1.0.0", 1280, 720}, TokenHash(p.token), stamp);
      s.players.push_back(std::move(p));
    }
    Snapshot snap;
    snap.uname = "rider" + std::to_string(i);
    snap.avatar = 1 + i % 12;
    snap.exp = i % 5000;
    tx->saveSnapshot(uid, snap, stamp);
    const int64_t score = 1000 + (i * 7919) % 200000;
    tx->offerBest({9901, today, uid, score, -score, stamp});
  }
  tx->commit();
  return s;
}

class Connection {
 public:
  explicit Connection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("cannot connect");
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~Connection() { close(fd_); }

  /// True once the server said it closes the connection after its last reply.
  bool closing() const { return closing_; }

  // Sends one request and reads its whole reply; answers the HTTP status (0 when the connection failed).
  int exchange(const std::string& request) {
    if (!sendAll(request)) return 0;
    size_t headerEnd;
    while ((headerEnd = buf_.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) return 0;
    const int status = std::atoi(buf_.c_str() + 9);
    size_t length = 0;
    const size_t cl = buf_.find("Content-Length: ");
    if (cl != std::string::npos && cl < headerEnd) length = std::strtoul(buf_.c_str() + cl + 16, nullptr, 10);
    while (buf_.size() < headerEnd + 4 + length)
      if (!fill()) return 0;
    const size_t close = buf_.find("Connection: close");
    closing_ = close != std::string::npos && close < headerEnd;
    buf_.erase(0, headerEnd + 4 + length);
    return status;
  }

 private:
  bool sendAll(const std::string& s) {
    size_t sent = 0;
    while (sent < s.size()) {
      const ssize_t n = send(fd_, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  bool fill() {
    char tmp[16384];
    const ssize_t n = recv(fd_, tmp, sizeof tmp, 0);
    if (n <= 0) return false;
    buf_.append(tmp, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  std::string buf_;
  bool closing_ = false;
};

std::string Get(const std::string& path, const Query& q, const std::string& token = {}) {
  std::string r = "GET " + path + (q.empty() ? "" : "?" + EncodeQuery(q)) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!token.empty()) r += "Authorization: Bearer " + token + "\r\n";
  return r + "\r\n";
}

struct PhaseResult {
  double rps = 0;
  double p50 = 0;
  double p99 = 0;
  size_t requests = 0;
  size_t errors = 0;
};

// One request maker per connection; it is called with the request's number on that connection.
using MakeRequest = std::function<std::string(int connection, size_t n)>;

void PinAwayFrom(int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int n = static_cast<int>(std::thread::hardware_concurrency());
  for (int c = 0; c < n; ++c)
    if (c != core) CPU_SET(c, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

PhaseResult Drive(int port, const Settings& st, int connections, const MakeRequest& make) {
  std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
  std::vector<size_t> errors(static_cast<size_t>(connections), 0);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  const auto start = Steady::now();
  const auto until = start + std::chrono::duration<double>(st.seconds);
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      PinAwayFrom(st.core);
      auto conn = std::make_unique<Connection>(port);
      auto& lat = latencies[static_cast<size_t>(c)];
      lat.reserve(100000);
      while (!go) std::this_thread::yield();
      for (size_t n = 0; n < st.maxRequests && Steady::now() < until; ++n) {
        const std::string req = make(c, n);
        const auto t0 = Steady::now();
        const int status = conn->exchange(req);
        lat.push_back(std::chrono::duration<double, std::micro>(Steady::now() - t0).count());
        if (status != 200) ++errors[static_cast<size_t>(c)];
        if (status == 0) break;
        // The server recycles a kept-alive connection after many requests, as it may; open the next one.
        if (conn->closing()) conn = std::make_unique<Connection>(port);
      }
    });
  }
  const auto t0 = Steady::now();
  go = true;
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Steady::now() - t0).count();
  std::vector<double> all;
  PhaseResult r;
  for (size_t c = 0; c < latencies.size(); ++c) {
    all.insert(all.end(), latencies[c].begin(), latencies[c].end());
    r.errors += errors[c];
  }
  std::sort(all.begin(), all.end());
  r.requests = all.size();
  if (!all.empty()) {
    r.p50 = all[all.size() / 2] / 1000.0;
    r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)] / 1000.0;
  }
  r.rps = static_cast<double>(all.size()) / elapsed;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Scenario {
  std::string name;
  MakeRequest make;
};

struct Runs {
  std::vector<PhaseResult> loaded;  // all connections at once: throughput, and latency under that load
  std::vector<PhaseResult> single;  // one connection: the latency of a request that does not queue
};

void Report(const std::string& store, const std::string& name, const Runs& runs, int connections) {
  std::vector<double> rps, p50, p99, p50one, p99one;
  size_t requests = 0, errors = 0;
  for (const PhaseResult& r : runs.loaded) {
    rps.push_back(r.rps);
    p50.push_back(r.p50);
    p99.push_back(r.p99);
    requests += r.requests;
    errors += r.errors;
  }
  for (const PhaseResult& r : runs.single) {
    p50one.push_back(r.p50);
    p99one.push_back(r.p99);
    requests += r.requests;
    errors += r.errors;
  }
  std::printf("%-11s %-16s %8.0f req/s  p50 %6.2f p99 %6.2f ms with %d connections | p50 %5.2f p99 %5.2f ms with 1  (%zu requests, %zu not 200)\n",
              store.c_str(), name.c_str(), Median(rps), Median(p50), Median(p99), connections, Median(p50one),
              Median(p99one), requests, errors);
  std::fflush(stdout);
}

// kind: "sqlite", "postgresql" (every commit flushed to disk) or "pg-async" (synchronous_commit off).
void RunStore(const std::string& kind, const Settings& st) {
  TempDir dir("vq-bench");
  std::unique_ptr<PgCluster> pg;
  std::string url;
  if (kind != "sqlite") {
    if (PgCluster::FindBinDir().empty()) {
      std::printf("%-11s skipped: PostgreSQL is not installed\n", kind.c_str());
      return;
    }
    pg = std::make_unique<PgCluster>(true);
    url = pg->createDatabase();
  }
  const int64_t now = SystemClock().now();
  const int tokens = std::max(st.connections * 128, 4000);
  const auto seedStart = Steady::now();
  Seeded seeded;
  {
    auto store = OpenStore(url, dir.path());
    seeded = Seed(*store, st.players, tokens, now);
  }
  if (!url.empty()) {
    // What autovacuum does soon after a bulk load; the planner needs the board's statistics.
    pqxx::connection c(url);
    pqxx::nontransaction t(c);
    t.exec("ANALYZE");
    if (kind == "pg-async") t.exec(std::string("ALTER DATABASE ") + c.dbname() + " SET synchronous_commit = off");
  }
  std::printf("%-11s seeded %d players in %.1f s\n", kind.c_str(), st.players,
              std::chrono::duration<double>(Steady::now() - seedStart).count());

  const std::string config = dir.file("config.json");
  // The request limit stays switched on (its counting is part of every request's cost) but out of reach.
  std::ofstream(config) << R"({"rate_limit_per_minute": 1000000000, "threads": 8})";
  std::vector<std::string> args = {"--config", config, "--log-level", "warn"};
  if (url.empty()) {
    args.insert(args.end(), {"--data-dir", dir.path()});
  } else {
    args.insert(args.end(), {"--db", url});
  }
  ServerProcess server(args, {"taskset", "-c", std::to_string(st.core)});
  const int port = server.port();

  // A login retires the device's token, so the logins use the first half of the players and the
  // requests that carry tokens the second half. Each connection has its own players, so every
  // player's ledger stays in order.
  const size_t half = seeded.players.size() / 2;
  const std::vector<BenchPlayer> loggers(seeded.players.begin(), seeded.players.begin() + static_cast<long>(half));
  const std::vector<BenchPlayer> players(seeded.players.begin() + static_cast<long>(half), seeded.players.end());
  const size_t perConnection = half / static_cast<size_t>(st.connections);
  std::vector<std::vector<int64_t>> nextLocal(static_cast<size_t>(st.connections), std::vector<int64_t>(perConnection, 1));
  std::vector<std::vector<int64_t>> balance(static_cast<size_t>(st.connections), std::vector<int64_t>(perConnection, 1000));
  const std::string health = Get("/velquora/health", {});
  const std::vector<Scenario> scenarios = {
      {"/login",
       [&](int c, size_t n) {
         const BenchPlayer& p = loggers[static_cast<size_t>(c) * perConnection + n % perConnection];
         return Get("/velquora/login", LoginQuery(p.uid, p.did, "Bench Phone", 1280, 720));
       }},
      {"/queryrank",
       [&](int c, size_t n) {
         const BenchPlayer& p = players[static_cast<size_t>(c) * perConnection + n % perConnection];
         return Get("/velquora/queryrank",
                    {{"uid", std::to_string(p.uid)}, {"ver", "1.0.0"}, {"l", "9901"}, {"day", "1"}}, p.token);
       }},
      {"/report_booking",
       [&](int c, size_t n) {
         const size_t i = n % perConnection;
         const BenchPlayer& p = players[static_cast<size_t>(c) * perConnection + i];
         auto& local = nextLocal[static_cast<size_t>(c)][i];
         auto& coins = balance[static_cast<size_t>(c)][i];
         coins += 25;
         BookingReport b;
         b.uid = p.uid;
         b.device = p.device;
         b.localId = local++;
         b.event = 51;
         b.type = kMoneyCoin;
         b.delta = 25;
         b.result = coins;
         b.time = FormatWireTime(now);
         b.timeLocal = b.time;
         return Get("/velquora/report_booking", BookingQuery(b), p.token);
       }},
  };
  const MakeRequest ceilingRequest = [&](int, size_t) { return health; };
  for (const Scenario& s : scenarios) {
    Runs ceiling, endpoint;
    const std::string loadBefore = LoadAverage();
    for (int run = 0; run < st.runs; ++run) {
      ceiling.loaded.push_back(Drive(port, st, st.connections, ceilingRequest));
      endpoint.loaded.push_back(Drive(port, st, st.connections, s.make));
      ceiling.single.push_back(Drive(port, st, 1, ceilingRequest));
      endpoint.single.push_back(Drive(port, st, 1, s.make));
    }
    Report(kind, "/health", ceiling, st.connections);
    Report(kind, s.name, endpoint, st.connections);
    std::printf("%-11s load average before %s, after %s\n", kind.c_str(), loadBefore.c_str(), LoadAverage().c_str());
  }
  server.terminate();
}

}  // namespace

int main(int argc, char** argv) {
  Settings st;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    const std::string v = argv[i + 1];
    if (k == "--seconds") st.seconds = std::stod(v);
    else if (k == "--runs") st.runs = std::stoi(v);
    else if (k == "--connections") st.connections = std::stoi(v);
    else if (k == "--players") st.players = std::stoi(v);
    else if (k == "--core") st.core = std::stoi(v);
    else if (k == "--store") st.stores = v;
    else {
      std::fprintf(stderr, "unknown option %s\n", k.c_str());
      return 2;
    }
  }
  if (st.core < 0) st.core = static_cast<int>(std::thread::hardware_concurrency()) - 1;
  std::printf("velquora-server on core %d, %d connections, %d runs of %.1f s per endpoint and ceiling, %d players\n",
              st.core, st.connections, st.runs, st.seconds, st.players);
  std::printf("load average at start %s\n", LoadAverage().c_str());
  for (const std::string kind : {"sqlite", "postgresql", "pg-async"})
    if (st.stores == "all" || st.stores == kind) RunStore(kind, st);
  return 0;
}
