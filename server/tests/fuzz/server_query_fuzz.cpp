// A request's query string, as any client may send it: decoded as the listener decodes it, then sent to
// every endpoint with the player's token. Decoding holds its rules (CheckParams); every endpoint answers
// with a reply of the protocol's shape, never with the server's own failure.
#include <string>

#include "FuzzSupport.h"
#include "ServerBench.h"

namespace {

using namespace vq::server;

fuzz::ServerBench* bench = nullptr;

const char* const kPaths[] = {"/login",       "/queryuser", "/booking",     "/report_booking", "/report_level",
                              "/queryrank",   "/time",      "/loginreward", "/health",         "/snapshot"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ServerBench();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string query = vq::fuzz::Text(data, size);
  fuzz::CheckParams(query, "query");
  for (const char* path : kPaths) {
    const ApiResponse r = bench->Send("GET", std::string("/velquora") + path + "?" + query);
    fuzz::ServerBench::CheckShape(r, path);
    bench->TakeLogin(r);
  }
  return 0;
}
