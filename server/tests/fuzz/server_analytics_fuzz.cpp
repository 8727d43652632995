// A body of "/analytics", as any client may send it, taken with the player's token. The reply has the
// protocol's shape; a batch that is taken counts every event once (accepted, duplicate or rejected) and
// stores the accepted ones; sent again, every event with an id is a duplicate; a batch refused as a whole
// stores nothing.
#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

#include "FuzzSupport.h"
#include "ServerBench.h"

namespace {

using namespace vq::server;
using nlohmann::json;
using vq::fuzz::Fail;

fuzz::ServerBench* bench = nullptr;
SQLite::Database* db = nullptr;

int64_t Stored() { return db->execAndGet("SELECT COUNT(*) FROM analytics").getInt64(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ServerBench();
  db = new SQLite::Database(bench->dataDir + "/velquora-server.db", SQLite::OPEN_READONLY);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = vq::fuzz::Text(data, size);
  const int64_t before = Stored();
  const ApiResponse r = bench->Send("POST", "/velquora/analytics?uid=1", body, "application/json");
  fuzz::ServerBench::CheckShape(r, "/analytics");
  if (r.status != 200) {
    if (Stored() != before) Fail("a refused batch stored events");
    return 0;
  }
  const json batch = json::parse(body, nullptr, false);
  const json b = fuzz::ServerBench::Body(r);
  const int64_t accepted = b.value("accepted", int64_t{-1}), duplicates = b.value("duplicates", int64_t{-1});
  const json rejected = b.value("rejected", json());
  if (!batch.is_array() || accepted < 0 || duplicates < 0 || !rejected.is_array() ||
      accepted + duplicates + static_cast<int64_t>(rejected.size()) != static_cast<int64_t>(batch.size()))
    Fail("the reply does not count every event of the batch once: " + b.dump());
  if (Stored() - before != accepted) Fail("the events stored are not the ones accepted");

  std::vector<bool> refused(batch.size());
  for (const json& x : rejected) refused.at(x.at("index").get<size_t>()) = true;
  int64_t withoutId = 0;
  for (size_t i = 0; i < batch.size(); ++i) withoutId += !refused[i] && !batch[i].contains("id");
  const ApiResponse again = bench->Send("POST", "/velquora/analytics?uid=1", body, "application/json");
  fuzz::ServerBench::CheckShape(again, "/analytics again");
  if (fuzz::ServerBench::Body(again).value("accepted", int64_t{-1}) != withoutId)
    Fail("sent again, events with an id were accepted again: " + fuzz::ServerBench::Body(again).dump());
  return 0;
}
