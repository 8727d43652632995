// The scheduled notifications as the player's disk holds them, in any state. Loading never crashes;
// what loads is kept with unique positive ids, a new notification takes an id above them, and the
// schedule written back loads again the same.
#include <filesystem>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/LocalNotifications.h"

namespace {

using namespace vq;

std::string Describe(const std::vector<LocalNotification>& list) {
  std::string out;
  for (const auto& n : list) out += std::to_string(n.id) + "|" + n.channel + "|" + n.title + "|" + n.fireTime + ";";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  Application::SetHeadless(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = fuzz::ScratchFolder() + "/notifications";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  fuzz::WriteFile(dir + "/notifications.json", fuzz::Text(data, size));
  Application::SetPersistentDataPath(dir);

  std::string before;
  {
    Engine engine;
    LocalNotifications* n = LocalNotifications::Get();
    const auto loaded = n->Scheduled();
    std::set<int> ids;
    for (const auto& s : loaded) {
      if (s.id <= 0 || !ids.insert(s.id).second) fuzz::Fail("a loaded notification has an id that is not new");
    }
    LocalNotification later;
    later.title = "fuzz";
    later.fireTime = "2999-01-01 00:00:00";
    const int id = n->SendNotification(later, "channel_id");
    for (int old : ids)
      if (id <= old) fuzz::Fail("a new notification reused an id");
    before = Describe(n->Scheduled());
  }
  Engine again;
  if (Describe(LocalNotifications::Get()->Scheduled()) != before) fuzz::Fail("the schedule written back loads otherwise");
  return 0;
}
