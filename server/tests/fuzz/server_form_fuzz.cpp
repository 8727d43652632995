// A form body of "/snapshot", as any client may send it: decoded by the form decoding (CheckParams) and
// taken by the endpoint with the player's token. The reply has the protocol's shape; a snapshot that was
// taken shows in the player's profile as it was sent.
#include <string>

#include "FuzzSupport.h"
#include "ServerBench.h"
#include "http/Params.h"

namespace {

using namespace vq::server;
using vq::fuzz::Fail;

fuzz::ServerBench* bench = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ServerBench();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = vq::fuzz::Text(data, size);
  fuzz::CheckParams(body, "form");
  const ApiResponse r = bench->Send("POST", "/velquora/snapshot?uid=1", body, "application/x-www-form-urlencoded");
  fuzz::ServerBench::CheckShape(r, "/snapshot");
  if (r.status != 200) return 0;

  const Params form = Params::Parse(body, "form");
  const ApiResponse q = bench->Send("GET", "/velquora/queryuser?uid=1");
  fuzz::ServerBench::CheckShape(q, "/queryuser");
  const nlohmann::json user = fuzz::ServerBench::Body(q).value("user", nlohmann::json());
  if (!user.is_object()) Fail("the profile is gone after a snapshot");
  if (user.value("uname", std::string("?")) != form.text("uname", 128)) Fail("the nickname does not show as it was sent");
  if (user.value("avatar", -1) != form.int32("avatar", 0)) Fail("the avatar does not show as it was sent");
  if (user.value("exp", int64_t{-1}) != form.integer("exp", 0)) Fail("the experience does not show as it was sent");
  if (!user.contains("level") || !user["level"].is_number_integer() || user["level"].get<int64_t>() < 1)
    Fail("the level worked out from the experience is " + user.value("level", nlohmann::json()).dump());
  return 0;
}
