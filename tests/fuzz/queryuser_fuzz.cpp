// The user query's reply ("/queryuser"), fetched and read by the profile client's own routine. The user
// counts as known only from a reply that is an object holding one; a reply that says no is reported as a
// failed login, and never both.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzClient.h"
#include "FuzzSupport.h"
#include "game/data/DataPlayer.h"
#include "game/online/ProfileController.h"

namespace {

using namespace vq;

class Failures : public OnlineAnalytics {
 public:
  void loginFail(const std::string&) override { ++count; }
  int count = 0;
};

fuzz::ClientBench* bench = nullptr;
ProfileController* profile = nullptr;
Failures failures;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ClientBench();
  DataPlayer::getInstance()->setUid(7);
  profile = bench->Make<ProfileController>("ProfileController");
  profile->loginOnStart = false;
  profile->analytics.Use(failures);
  bench->engine->Step(1.0f / 60.0f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = fuzz::Text(data, size);
  profile->userInited = false;
  failures.count = 0;
  bench->Run(profile, profile->QueryUser(), body);
  bench->TakeLog();

  const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  const bool holdsUser = reply.is_object() && reply.contains("user") && !reply["user"].is_null();
  if (profile->isUserInited() != holdsUser) fuzz::Fail("the user is known without a user in the reply, or the other way");
  if (profile->isUserInited() && failures.count) fuzz::Fail("a known user was reported as a failed login");
  if (failures.count > 1) fuzz::Fail("one reply was reported twice");
  return 0;
}
