// The profile client against a fake backend: the first login sends uid 0 and keeps the 64-bit ids and
// the token it is given, later requests carry the token, the next start sends the stored id; failures
// retry on their timers, and replies that say no are taken as they say.
#include "game/online/ProfileController.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "OnlineTest.h"
#include "game/data/DBController.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/online/TimeManager.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

class ProfileControllerTest : public test::OnlineTest {
 protected:
  // The login starts by itself once frames run, unless the caller clears loginOnStart before the
  // first step.
  ProfileController* StartProfile() {
    auto* p = Make<ProfileController>("ProfileController");
    p->analytics.Use(analytics);
    return p;
  }
  // Counts captured lines, not occurrences: a line containing the text twice adds one.
  int LogCount(const std::string& text) const {
    int n = 0;
    for (const auto& l : Log::Captured())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  test::RecordingAnalytics analytics;
};

TEST_F(ProfileControllerTest, FirstLoginSendsUidZeroKeepsIdsAndTokenAndTheNextStartSendsTheId) {
  DataPlayer* player = DataPlayer::getInstance();
  // The 50 coins bring the balance to the 1050 that the snapshot is expected to carry further
  // down.
  ASSERT_TRUE(player->AddCoin(50, BookingEventType::WATCH_AD, ""));  // booked before any identity
  ProfileController* profile = StartProfile();
  // A fifth of a second is enough for the whole chain, since in lockstep the login, the user query
  // and the snapshot each have their reply by the next frame.
  Lockstep(0.2f);

  const auto logins = backend->server.requestsTo("/velquora/login");
  ASSERT_EQ(logins.size(), 1u);
  const test::FaultRequest& login = logins[0];
  std::vector<std::string> keys;
  for (const auto& [k, v] : login.query) keys.push_back(k);
  // The order of the parameters is checked along with their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"uid", "ver", "did", "model", "width", "height"}));
  EXPECT_EQ(login.Q("uid"), "0");
  EXPECT_EQ(login.Q("ver"), Application::version());
  EXPECT_EQ(login.Q("did"), Application::deviceUniqueIdentifier());
  EXPECT_EQ(login.Q("model"), Application::deviceModel()) << "a model name with spaces arrives intact";
  EXPECT_NE(login.Q("model").find(' '), std::string::npos);
  EXPECT_EQ(login.Q("width"), std::to_string(Application::screenWidth()));
  EXPECT_EQ(login.headers.count("authorization"), 0u) << "no token before the first login";

  EXPECT_TRUE(profile->isLoggedIn());
  // 4294967301 is 2^32 + 5, so an id cut to 32 bits would come out as 5. The device id 3000000007
  // is likewise too large for a signed 32-bit number.
  EXPECT_EQ(player->getUid(), 4294967301) << "an id above 2^32 is kept whole";
  EXPECT_EQ(player->getDeviceId(), 3000000007);
  const std::string token = backend->lastToken();
  EXPECT_EQ(player->getToken(), token);
  EXPECT_EQ(player->lastestVersion, "1.0.0");
  EXPECT_FALSE(player->isForceUpdate);
  EXPECT_TRUE(profile->isShowRank);
  EXPECT_TRUE(profile->isUserInited());

  // The user query and the snapshot follow the login, with the token.
  const auto snapshots = backend->server.requestsTo("/velquora/snapshot");
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].method, "POST");
  EXPECT_EQ(snapshots[0].Q("uid"), "4294967301");
  EXPECT_EQ(snapshots[0].headers.at("authorization"), "Bearer " + token);
  std::vector<std::string> fields;
  for (const auto& [k, v] : snapshots[0].form) fields.push_back(k);
  EXPECT_EQ(fields, (std::vector<std::string>{"gem", "coin", "uname", "avatar", "dress", "exp"}));
  // The positions follow the field order asserted just above: 1 is coin, 2 is uname and 4 is
  // dress.
  EXPECT_EQ(snapshots[0].form[1].second, "1050");
  EXPECT_EQ(snapshots[0].form[2].second, player->getUname());
  EXPECT_EQ(snapshots[0].form[4].second, "{}");
  EXPECT_EQ(backend->server.requestsTo("/velquora/queryuser").at(0).headers.at("authorization"), "Bearer " + token);

  // The ledger row booked before the login now carries the identity and is due.
  const auto due = DataBooking::getInstance()->QueryOneForUpload();
  // The assertion guards the dereferences below, as the query can come back empty when no row is
  // due.
  ASSERT_TRUE(due);
  EXPECT_EQ(due->uid, 4294967301);
  EXPECT_EQ(due->deviceId, 3000000007);

  // The token is a secret: never in the log, masked in the logged reply.
  for (const auto& line : Log::Captured()) EXPECT_EQ(line.find(token), std::string::npos) << line;
  EXPECT_TRUE(Log::CapturedContains("ProfileController.Login : " + backend->base() + "/login?uid=0&ver="));
  EXPECT_TRUE(Log::CapturedContains(R"(ProfileController.Login Received: {"did":3000000007,"fu":0,"lver":"1.0.0")"));
  EXPECT_TRUE(Log::CapturedContains(R"("token":"***")"));

  // The next start sends the stored id and takes the renewed token.
  Destroy(profile->gameObject());
  Lockstep(0.05f);
  // Closing and reopening the database makes the next start work from what was stored.
  Restart();
  EXPECT_EQ(DataPlayer::getInstance()->getToken(), token) << "the token survives a restart";
  StartProfile();
  Lockstep(0.2f);
  const auto again = backend->server.requestsTo("/velquora/login");
  // The server counts from the beginning of the test, so the second login is entry 1.
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].Q("uid"), "4294967301");
  // The login itself is sent with the stored token; the new one arrives only in its reply.
  EXPECT_EQ(again[1].headers.at("authorization"), "Bearer " + token);
  EXPECT_NE(backend->lastToken(), token);
  EXPECT_EQ(DataPlayer::getInstance()->getToken(), backend->lastToken());
  EXPECT_EQ(DataPlayer::getInstance()->getUid(), 4294967301);
}

TEST_F(ProfileControllerTest, WithoutNetworkTheLoginIsTriedEveryTenSecondsThenSucceeds) {
  // The game was pointed at an address with this port in SetUp, so the server has to come back on
  // the same one to be found.
  const int port = backend->server.port();
  backend->server.Stop();
  ProfileController* profile = StartProfile();
  // 35 s covers the tries at 0, 10, 20 and 30 s and ends halfway to the fifth.
  Lockstep(35);
  EXPECT_EQ(LogCount("ProfileController.Login Web Error: "), 4) << "at 0, 10, 20 and 30 s";
  EXPECT_EQ(DataPlayer::getInstance()->getUid(), 0);
  EXPECT_FALSE(profile->isLoggedIn());
  // A network error is only logged; the analytics report is kept for replies that arrive but lack
  // a status.
  EXPECT_TRUE(analytics.fails.empty());

  ASSERT_TRUE(backend->server.Start(port));
  // 35 + 4.9 = 39.9 s is just before the fifth try, and the 0.3 s after it carries the clock past
  // 40 s.
  Lockstep(4.9f);
  EXPECT_FALSE(profile->isLoggedIn()) << "the next try is due at 40 s";
  Lockstep(0.3f);
  EXPECT_TRUE(profile->isLoggedIn());
  EXPECT_EQ(DataPlayer::getInstance()->getUid(), 4294967301);
}

TEST_F(ProfileControllerTest, LoginRepliesThatDoNotSayYesStoreNothingAndAreNotRetried) {
  struct Case {
    const char* name;
    const char* reply;
    bool loginFailReported;
  };
  // Only a missing or null "ret" is reported as a login failure. A clear refusal, unreadable text
  // and a uid sent as a string are not reported, yet they store nothing either.
  const Case cases[] = {
      {"status 1", R"({"ret":1,"uid":5,"did":6})", false},
      {"no ret", R"({"uid":5,"did":6})", true},
      {"null ret", R"({"ret":null,"uid":5,"did":6})", true},
      {"not JSON", "<html>Bad gateway</html>", false},
      {"status 0 without a usable id", R"({"ret":0,"uid":"5","did":6})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder and the server's request list are shared by all cases, so the first is emptied
    // here and the second is compared with a count taken before the start.
    analytics.fails.clear();
    backend->SetLoginReply(c.reply);
    const size_t before = Requests("/login");
    ProfileController* profile = StartProfile();
    // 25 s would show two retries if these replies were treated like network errors, which are
    // tried again every 10 s.
    Lockstep(25);
    EXPECT_EQ(Requests("/login"), before + 1) << "no retry";
    EXPECT_FALSE(profile->isLoggedIn());
    EXPECT_EQ(DataPlayer::getInstance()->getUid(), 0);
    EXPECT_EQ(DataPlayer::getInstance()->getToken(), "");
    EXPECT_EQ(analytics.fails, c.loginFailReported ? std::vector<std::string>{"login"} : std::vector<std::string>{});
    // This is the total over the cases so far: without an accepted login the user query is never
    // started.
    EXPECT_EQ(Requests("/queryuser"), 0u);
    // Each case starts its own controller, so the previous one is removed and given a few frames
    // to disappear.
    Destroy(profile->gameObject());
    Lockstep(0.05f);
  }
}

TEST_F(ProfileControllerTest, ALoginWithoutAnnouncedVersionLeavesItEmpty) {
  // A bare but valid login: "fu" is set, while the version, the token and anything about ranks are
  // absent.
  backend->SetLoginReply(R"({"ret":0,"uid":9,"did":10,"fu":1})");
  ProfileController* profile = StartProfile();
  Lockstep(0.2f);
  EXPECT_TRUE(profile->isLoggedIn());
  EXPECT_EQ(DataPlayer::getInstance()->getUid(), 9);
  EXPECT_EQ(DataPlayer::getInstance()->lastestVersion, "");
  // An empty announced version counts as up to date, even though the force-update flag is set in
  // the same reply.
  EXPECT_TRUE(DataPlayer::getInstance()->isLatestVersion());
  EXPECT_TRUE(DataPlayer::getInstance()->isForceUpdate);
  EXPECT_FALSE(profile->isShowRank);
}

TEST_F(ProfileControllerTest, UserQueryAndSnapshotRetryNetworkErrorsOnTheirTimers) {
  // The request reaches the server and only the answer is lost, so the failed try still counts as
  // an arrival below.
  backend->server.SetFault(test::Fault::LostReply, 1, "/velquora/queryuser");
  ProfileController* profile = StartProfile();
  Lockstep(0.2f);
  EXPECT_TRUE(profile->isLoggedIn());
  EXPECT_FALSE(profile->isUserInited());
  EXPECT_EQ(LogCount("ProfileController.QueryUser Web Error: "), 1);
  // Together with the first 0.2 s this ends shortly after the retry, which is due 10 s after the
  // failed query.
  Lockstep(10);
  ASSERT_EQ(Arrivals("/queryuser").size(), 2u);
  EXPECT_NEAR(Gaps("/queryuser")[0], 10, 0.05);
  EXPECT_TRUE(profile->isUserInited());

  backend->server.SetFault(test::Fault::NeverAnswer, 1, "/velquora/snapshot");
  HttpSettings quick;
  // The timeout runs in real time between two frames, so it adds almost nothing to the gap
  // measured in game time.
  quick.totalTimeoutMs = 200;
  Http::Configure(quick);
  profile->DoSnapshot();
  Lockstep(61);
  // The first snapshot followed the successful user query, the second is the one requested here
  // and times out, and the third is its retry. That is why gap 1 is the 60 s wait and why two
  // replies are logged against one error.
  ASSERT_EQ(Arrivals("/snapshot").size(), 3u);
  EXPECT_NEAR(Gaps("/snapshot")[1], 60, 0.05) << "a failed snapshot is sent again 60 s later";
  EXPECT_EQ(LogCount("ProfileController.Snapshot Web Error: "), 1);
  EXPECT_EQ(LogCount("ProfileController.Snapshot Received: "), 2);
}

TEST_F(ProfileControllerTest, AUserQueryWithoutUserIsReportedAndNotRetried) {
  ProfileController* profile = StartProfile();
  // This has to be set before the first frame, when the login would otherwise start. The frames
  // after it let the controller start up idle, and the identity is then given by hand so that only
  // the routine under test sends requests.
  profile->loginOnStart = false;
  Lockstep(0.05f);
  LogIn();
  backend->server.SetFault(test::Fault::NoServerId, 1, "/velquora/queryuser");  // {"ret":0}
  profile->StartCoroutine(profile->QueryUser());
  // 15 s is longer than the 10 s after which a network error would be retried.
  Lockstep(15);
  EXPECT_EQ(Requests("/queryuser"), 1u);
  EXPECT_FALSE(profile->isUserInited());
  EXPECT_TRUE(Log::CapturedContains("ProfileController.QueryUser loginFail"));
  // The kind names the request that failed, unlike the "login" reported for a login reply without
  // a status.
  EXPECT_EQ(analytics.fails, std::vector<std::string>{"queryuser"});
}

TEST_F(ProfileControllerTest, TheBookingPollRepeatsEveryTwoMinutesAndOneMinuteAfterAnError) {
  ProfileController* profile = StartProfile();
  profile->loginOnStart = false;
  Lockstep(0.05f);
  LogIn();
  backend->server.SetFault(test::Fault::LostReply, 1, "/velquora/booking");
  profile->StartCoroutine(profile->UploadBooking());
  // The first poll at 0 s loses its reply, the next follows at 60 s and the one after a success at
  // 180 s, so 181 s sees three; a fourth would be due at 300 s.
  Lockstep(181);
  EXPECT_EQ(Requests("/booking"), 3u);
  const auto gaps = Gaps("/booking");
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_NEAR(gaps[0], 60, 0.05);
  EXPECT_NEAR(gaps[1], 120, 0.05);
}

TEST_F(ProfileControllerTest, ASnapshotIfNeededWaitsTwelveHoursFromTheLastOne) {
  ProfileController* profile = StartProfile();
  profile->loginOnStart = false;
  Lockstep(0.05f);
  LogIn();
  profile->DoSnapshotIfNeed();
  Lockstep(0.1f);
  EXPECT_EQ(Requests("/snapshot"), 0u) << "within 12 hours of start-up";
  // Moving the stored time back 13 hours passes the 12-hour limit without running the clock that
  // long.
  profile->snapshotTime = DateTime::Now().AddHours(-13);
  profile->DoSnapshotIfNeed();
  Lockstep(0.1f);
  EXPECT_EQ(Requests("/snapshot"), 1u);
  // Sending the snapshot renewed snapshotTime, so this call falls within 12 hours again and sends
  // nothing.
  profile->DoSnapshotIfNeed();
  Lockstep(0.1f);
  EXPECT_EQ(Requests("/snapshot"), 1u) << "the snapshot just sent counts";
}

TEST_F(ProfileControllerTest, TheTokenRowIsWrittenOnlyByALoginAndTheDatabaseIsPrivateThen) {
  {
    // A separate read-only connection looks at the file itself, not at what the game holds in
    // memory; the inner block closes it before the login writes.
    SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM t_player WHERE name = 'token'").getInt(), 0);
  }
  StartProfile();
  Lockstep(0.2f);
  SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT str FROM t_player WHERE name = 'token'").getString(), backend->lastToken());
  const auto perms = std::filesystem::status(DBController::getInstance()->path()).permissions();
  // Only the group and other bits are compared; the owner's permissions are left open.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_F(ProfileControllerTest, RequestsOfALaterStartWaitForTheLoginThatRenewsTheToken) {
  // A stored identity with an old token stands for an earlier start, which makes it visible below
  // which token each request carried.
  LogIn(4294967301, 3000000007, "tok-old");
  backend->SetTime("2025-03-04 10:00:00");
  StartProfile();  // logs in: the backend hands out a new token
  // Both components exist before the first frame, so the time request could go out beside the
  // login if it did not wait for it.
  Make<TimeManagerHost>("TimeManager");
  Lockstep(0.2f);
  const auto all = backend->server.requests();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0].path, "/velquora/login") << "nothing goes before the login";
  EXPECT_EQ(all[0].headers.at("authorization"), "Bearer tok-old");
  const auto times = backend->server.requestsTo("/velquora/time");
  ASSERT_EQ(times.size(), 1u);
  // The new token shows that the request was built after the login reply had been taken, not
  // merely sent later with the old header.
  EXPECT_EQ(times[0].headers.at("authorization"), "Bearer " + backend->lastToken());
  EXPECT_TRUE(TimeManager::getInstance()->isDateTimeInited());
}

TEST_F(ProfileControllerTest, WithoutALoginThatAnswersRequestsGoWithTheTokenTheyHave) {
  LogIn(4294967301, 3000000007, "tok-old");
  // The login reaches the server but its answer never arrives, so the player keeps the old token.
  backend->server.SetFault(test::Fault::LostReply, 1, "/velquora/login");
  StartProfile();
  Make<TimeManagerHost>("TimeManager");
  // The login's own retry is 10 s away, so a time request seen within 0.2 s was released by the
  // failure and did not wait for a later success.
  Lockstep(0.2f);
  const auto times = backend->server.requestsTo("/velquora/time");
  ASSERT_EQ(times.size(), 1u) << "a failed login lets the others go";
  EXPECT_EQ(times[0].headers.at("authorization"), "Bearer tok-old");
}

}  // namespace
}  // namespace vq
