// The server clock's reply ("/time"), fetched and read by the clock keeper's own routine. The clock takes
// only an exact "yyyy-MM-dd HH:mm:ss" text, which then reads back the same; anything else leaves the
// clock as it was. What the game works out from a clock it took (the day, the countdown to midnight, a
// minute later) stays in range.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzClient.h"
#include "FuzzSupport.h"
#include "game/data/DateTime.h"
#include "game/online/LoginRewardRules.h"
#include "game/online/TimeManager.h"

namespace {

using namespace vq;

// Runs the fetch and nothing else: the keeper's own host would also run the clock on with the frames.
class Host : public Component {};

fuzz::ClientBench* bench = nullptr;
Host* host = nullptr;

const DateTime kBefore = *DateTime::ParseExact("2001-02-03 04:05:06");

bool ClockText(const std::string& s) {
  return s.size() == 8 && s[2] == ':' && s[5] == ':' && s.compare("24:00:00") <= 0 && s.compare("00:00:00") >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ClientBench();
  host = bench->Make<Host>("Host");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = fuzz::Text(data, size);
  TimeManager* clock = TimeManager::getInstance();
  clock->SetDateTime(kBefore);
  bench->Run(host, clock->RequestTime(host), body);
  bench->TakeLog();

  const DateTime now = clock->getDateTime();
  if (!clock->isDateTimeInited()) fuzz::Fail("a reply made a known clock unknown");
  if (!(now == kBefore)) {
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object() || !reply.contains("time") || !reply["time"].is_string())
      fuzz::Fail("the clock moved on a reply without a time text");
    const auto taken = DateTime::ParseExact(reply["time"].get<std::string>());
    if (!taken || !(now == *taken)) fuzz::Fail("the clock is not the time the reply gave");
    if (taken->ToString() != reply["time"].get<std::string>()) fuzz::Fail("a time was taken that does not read back the same");
  }
  if (now.Day() < 1 || now.Day() > 31) fuzz::Fail("a day of the month out of range");
  if (!ClockText(login_reward::CountdownToMidnight(now))) fuzz::Fail("the countdown to midnight reads " + login_reward::CountdownToMidnight(now));
  clock->Advance(60.0);
  if (clock->getDateTime().ms - now.ms != 60000) fuzz::Fail("a minute of game time did not move the clock a minute");
  (void)login_reward::StreakBroken(now, clock->getDateTime());
  return 0;
}
