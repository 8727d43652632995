// The login reply ("/login") as the backend might send it, fetched and read by the profile client's own
// login routine on a fresh install. A reply changes the stored identity only when it says yes with a
// usable player id and device id, what it stores reads back the same from the database, and the token it
// hands over never reaches the log.
#include <string>

#include "FuzzClient.h"
#include "FuzzSupport.h"
#include "game/data/DataPlayer.h"
#include "game/online/BackendCall.h"
#include "game/online/ProfileController.h"

namespace {

using namespace vq;

fuzz::ClientBench* bench = nullptr;
ProfileController* profile = nullptr;

struct Identity {
  int64_t uid = 0, device = 0;
  std::string token;
  bool operator==(const Identity&) const = default;
};

Identity Stored() {
  const DataPlayer* p = DataPlayer::getInstance();
  return {p->getUid(), p->getDeviceId(), p->getToken()};
}

void Forget() {
  DataPlayer* p = DataPlayer::getInstance();
  if (p->getUid() != 0) p->setUid(0);
  if (p->getDeviceId() != 0) p->setDeviceId(0);
  if (!p->getToken().empty()) p->setToken("");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ClientBench();
  profile = bench->Make<ProfileController>("ProfileController");
  profile->loginOnStart = false;
  bench->engine->Step(1.0f / 60.0f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = fuzz::Text(data, size);
  Forget();
  profile->loginSettled = false;
  profile->loggedIn = false;
  bench->TakeLog();
  bench->Run(profile, profile->Login(), body);
  const std::vector<std::string> log = bench->TakeLog();
  const Identity now = Stored();

  if (!profile->loginSettled) fuzz::Fail("a login with a reply did not settle");
  if (now != Identity{}) {
    const auto reply = backend::ParseObject(body);
    if (!reply || backend::Int64(*reply, "ret") != 0) fuzz::Fail("a reply that did not say yes changed the identity");
    if (now.uid <= 0 || now.device < 0) fuzz::Fail("an unusable player or device id was stored");
    if (backend::Int64(*reply, "uid") != now.uid || backend::Int64(*reply, "did") != now.device)
      fuzz::Fail("the stored ids are not the reply's");
    if (!profile->isLoggedIn()) fuzz::Fail("an identity was taken without logging in");
    // What memory holds is what the next start reads from the database.
    DataPlayer::getInstance()->initData();
    if (Stored() != now) fuzz::Fail("the identity in memory is not the one stored");
  }

  // The token is a secret of the device: no logged reply may hold it, unless the reply held the same text
  // in a member that is logged as it came. (Other lines are made before the token is known.)
  if (now.token.size() >= 8 && backend::ForLog(body).find(now.token) == std::string::npos)
    for (const std::string& line : log)
      if (line.find("Received") != std::string::npos && line.find(now.token) != std::string::npos)
        fuzz::Fail("the token reached the log: " + line);
  return 0;
}
