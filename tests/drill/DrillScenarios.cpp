#include "DrillScenarios.h"

namespace vq::drill {
namespace {

std::string Pick(std::mt19937& rng, const std::vector<std::string>& from) {
  return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

std::vector<std::string> RaceCommon(std::mt19937& rng) {
  return {"--scene", "SinglePlay", "--autoplay", "--fixed-dt", "0.0166667", "--seed", std::to_string(rng() % 100000),
          "--scenery", Pick(rng, {"forest", "desert", "city", "mountain", "seashore"}),
          "--weather", Pick(rng, {"noon", "sunset", "night", "foggy", "rainy", "snowy"})};
}

// Endless races with crashes and gem revives: attempt rows, revive debits, the race's coins at its end.
std::vector<std::string> RevivingRace(std::mt19937& rng) {
  std::vector<std::string> a = RaceCommon(rng);
  const std::vector<std::string> more = {"--mode", "endless", "--way", Pick(rng, {"one", "two", "two", "reverse"}),
                                         "--autoplay-style", "risky", "--revive", "gems", "--race-seconds",
                                         std::to_string(std::uniform_int_distribution<int>(15, 150)(rng))};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// Every mode, ending by its own goal, by a crash or by the pause menu.
std::vector<std::string> AnyRace(std::mt19937& rng) {
  std::vector<std::string> a = RaceCommon(rng);
  const std::vector<std::string> more = {"--mode", Pick(rng, {"endless", "time", "distance", "marathon", "free"}),
                                         "--way", Pick(rng, {"one", "two", "reverse"}),
                                         "--autoplay-style", Pick(rng, {"risky", "careful"}),
                                         "--revive", Pick(rng, {"gems", "never"}), "--race-seconds",
                                         std::to_string(std::uniform_int_distribution<int>(10, 90)(rng))};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// The home screen left to itself with the backend up: the login, then the uploader draining the backlog.
std::vector<std::string> Uploading(std::mt19937& rng) {
  return {"--scene", "Garage", "--fixed-dt", "0.0166667", "--seed", std::to_string(rng() % 100000), "--frames",
          std::to_string(std::uniform_int_distribution<int>(300, 6000)(rng))};
}

const std::vector<std::string> kUploadLines = {
    "ProfileController.Login : ",                      // the login is sent
    "ProfileController.Login Received",                // its reply is read: the identity is stored next
    "ReportBookingIfHave: ",                           // a ledger row's report is sent
    "BookingController.ReportBookingIfHave Received",  // its reply is read: the row is marked, old ones deleted
    "ReportLevelIfHave: ",                             // a race's report is sent
    "BookingController.ReportLevelIfHave Received",    // its reply is read: the race is marked and deleted
};

const std::vector<std::string> kRaceLines = {
    "DataLevelsTry.Insert newId",             // the attempt row is in
    "PlayerController.OnCollisionEnter",      // an impact; a crash opens the revive panel
    "AdController.RequestRewardedAd exists",  // the revive panel is up: a gem revive follows
    "leaving through the pause menu",         // the race ends now
    "GameManager._GameEnd",                   // the race's coins and experience are booked next
    "session length",                         // the attempt row is completed next
};

// The garage shopping by itself: bikes, upgrade levels, colours, wheel colours and decals, each paid and
// delivered in one transaction (the shopper books its own pocket money when it runs short).
std::vector<std::string> GarageShopping(std::mt19937& rng) {
  return {"--scene", "GarageAutoplay", "--fixed-dt", "0.0166667", "--seed", std::to_string(rng() % 100000), "--frames",
          std::to_string(std::uniform_int_distribution<int>(60, 900)(rng))};
}

const std::vector<std::string> kGarageLines = {
    "GarageAutopilot buys",           // a purchase is asked for
    "paid, committing",               // paid and delivered, not yet committed
    "stored, balance",                // committed; memory follows
};

std::vector<std::string> Both(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

}  // namespace

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> all = {
      {"reviving race", 3, RevivingRace, kRaceLines, 900, true, false},
      {"any race", 1, AnyRace, kRaceLines, 700, true, false},
      {"garage shopping", 2, GarageShopping, kGarageLines, 600, false, false},
      {"uploading race", 2, RevivingRace, Both(kRaceLines, kUploadLines), 900, true, true},
      {"uploading", 2, Uploading, kUploadLines, 1200, false, true},
  };
  return all;
}

std::vector<std::string> DrainArgs(std::mt19937& rng) {
  return {"--scene", "Garage", "--fixed-dt", "0.0166667", "--seed", std::to_string(rng() % 100000), "--frames", "9000"};
}

std::vector<std::string> RestartArgs(std::mt19937& rng) {
  return {"--scene", "SinglePlay", "--frames", "3", "--fixed-dt", "0.02", "--seed", std::to_string(rng() % 100000)};
}

}  // namespace vq::drill
