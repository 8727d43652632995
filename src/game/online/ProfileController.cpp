/*
 * Loads the local data, then runs the backend session as a chain of coroutines. Start begins
 * Login; once TakeLogin accepts the reply, QueryUser and Snapshot run side by side and the ledger
 * is given the ids. A failed request hands over to its "After" routine, which waits and starts the
 * same step again, so each step retries on its own. A reply that arrives but cannot be used ends
 * its step without a retry. The steps share DataPlayer, whose uid goes into the URL of each
 * request.
 */
#include "game/online/ProfileController.h"

#include <nlohmann/json.hpp>

#include "game/data/DBController.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikeDressUse.h"
#include "game/data/DataBikes.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/online/BackendCall.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

ProfileController* ProfileController::instance = nullptr;

void ProfileController::LoadLocalProfile() {
  DBController::getInstance()->initTables();
  DataAchieve::getInstance()->initData();
  DataPlayer::getInstance()->initData();
  DataBikes::getInstance()->initData();
  DataBikeDress::getInstance()->initData();
  DataBikeDressUse::getInstance()->initData();
}

void ProfileController::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  // Starts the interval now, so DoSnapshotIfNeed does not find it already over right after launch.
  snapshotTime = DateTime::Now();
  DontDestroyOnLoad(gameObject());
}

void ProfileController::Start() {
  // A duplicate turned away in Awake must neither load the profile nor log in a second time.
  if (instance != this) return;
  if (!profileLoaded) {
    // Has to come before Login, which puts the uid from DataPlayer into its URL.
    LoadLocalProfile();
    profileLoaded = true;
    Log::info("ProfileController: local profile loaded");
  }
  if (loginOnStart) StartCoroutine(Login());
}

void ProfileController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

Routine ProfileController::Login() {
  DataPlayer* p = DataPlayer::getInstance();
  const std::string url = BackendQuery("/login", p->getUid())
                              .Add("ver", Application::version())
                              .Add("did", Application::deviceUniqueIdentifier())
                              .Add("model", Application::deviceModel())
                              .Add("width", Application::screenWidth())
                              .Add("height", Application::screenHeight())
                              .url();
  Log::info("ProfileController.Login : {}", url);
  // The login itself cannot be held back for loginSettled, since that is set only once this call
  // has returned.
  const HttpReply r = co_await backend::GetNow(url);
  // Either way, requests held back for a fresh token may go now (with a failed login the old one is
  // still the backend's).
  loginSettled = true;
  if (!r.ok()) {
    Log::warn("ProfileController.Login Web Error: {}", r.error);
    // Runs as a new routine while this one ends, so a long time offline repeats the pair without
    // nesting routines.
    StartCoroutine(LoginAfter(LOGIN_RETRY_SECONDS));
    co_return;
  }
  Log::info("ProfileController.Login Received: {}", backend::ForLog(r.body));
  const auto reply = backend::ParseObject(r.body);
  if (!reply) co_return;
  if (!backend::Has(*reply, "ret")) {
    if (OnlineAnalytics* a = analytics.get()) a->loginFail("login");
    co_return;
  }
  // A missing value compares unequal to 0, so an unreadable "ret" is treated like a refusal: the
  // stored ids stay and nothing further starts.
  if (backend::Int64(*reply, "ret") != 0) co_return;
  // Has to finish before the steps below, because QueryUser, Snapshot and the ledger update all
  // use the uid it stores.
  if (!TakeLogin(*reply)) co_return;
  StartCoroutine(QueryUser());
  StartCoroutine(Snapshot());
  DataBooking::getInstance()->UpdateUidAndDeviceId(p->getUid(), p->getDeviceId());
}

bool ProfileController::TakeLogin(const nlohmann::json& reply) {
  // Ids are 64-bit on both sides; a reply without a usable pair changes nothing.
  const auto uid = backend::Int64(reply, "uid");
  const auto did = backend::Int64(reply, "did");
  // Both ids are checked before either is written, so a uid is never stored without its device id.
  // A uid of 12 with a did of 0 passes; a uid of 0, or a uid of 12 with no did, is refused.
  if (!uid || *uid <= 0 || !did || *did < 0) {
    Log::warn("ProfileController.Login Error: no usable uid and did");
    return false;
  }
  loggedIn = true;
  DataPlayer* p = DataPlayer::getInstance();
  if (p->getUid() != *uid) p->setUid(*uid);
  if (p->getDeviceId() != *did) p->setDeviceId(*did);
  // A reply without a token, or with the one already held, leaves the player's token as it is.
  if (const auto token = backend::Text(reply, "token"); token && *token != p->getToken()) p->setToken(*token);
  if (const auto v = backend::Text(reply, "lver")) p->lastestVersion = *v;
  // An absent key keeps the earlier flag, while a key with an unreadable value counts as 0 and
  // clears it. The same holds for "showrank".
  if (reply.contains("fu")) p->isForceUpdate = backend::Int64(reply, "fu").value_or(0) > 0;
  if (reply.contains("showrank")) isShowRank = backend::Int64(reply, "showrank").value_or(0) > 0;
  return true;
}

Routine ProfileController::QueryUser() {
  const std::string url = BackendQuery("/queryuser", DataPlayer::getInstance()->getUid()).url();
  Log::info("ProfileController.QueryUser : {}", url);
  const HttpReply r = co_await backend::Get(url);
  if (!r.ok()) {
    Log::warn("ProfileController.QueryUser Web Error: {}", r.error);
    StartCoroutine(QueryUserAfter(QUERY_USER_RETRY_SECONDS));
    co_return;
  }
  Log::info("ProfileController.QueryUser Received: {}", backend::ForLog(r.body));
  const auto reply = backend::ParseObject(r.body);
  if (!reply) co_return;
  // Only the presence of "user" matters: it sets userInited, and nothing inside it is copied, so
  // the local player data stands.
  if (!backend::Has(*reply, "user")) {
    Log::warn("ProfileController.QueryUser loginFail");
    if (OnlineAnalytics* a = analytics.get()) a->loginFail("queryuser");
    co_return;
  }
  userInited = true;
}

Routine ProfileController::Snapshot() {
  // Stamped before sending, so DoSnapshotIfNeed does not start another while this one is under
  // way. A failed snapshot does not wait for the interval; SnapshotAfter repeats it.
  snapshotTime = DateTime::Now();
  DataPlayer* p = DataPlayer::getInstance();
  // Collected on each run, so a retry sends the gems, coins and dress of that moment, not those of
  // the failed try.
  const HttpFields form = {{"gem", std::to_string(p->getNumGem())},
                           {"coin", std::to_string(p->getNumCoin())},
                           {"uname", p->getUname()},
                           {"avatar", std::to_string(p->getAvatar())},
                           {"dress", DataBikeDress::getInstance()->ToJsonStr()},
                           {"exp", std::to_string(p->getExp())}};
  const HttpReply r = co_await backend::PostForm(BackendQuery("/snapshot", p->getUid()).url(), form);
  if (!r.ok()) {
    Log::warn("ProfileController.Snapshot Web Error: {}", r.error);
    StartCoroutine(SnapshotAfter(SNAPSHOT_RETRY_SECONDS));
    co_return;
  }
  Log::info("ProfileController.Snapshot Received: {}", backend::ForLog(r.body));
}

// Once started it keeps itself going: a success waits BOOKING_REPEAT_SECONDS and a failure
// BOOKING_RETRY_SECONDS before the next run. Each separate start therefore adds another repeating
// chain.
Routine ProfileController::UploadBooking() {
  const std::string url = BackendQuery("/booking", DataPlayer::getInstance()->getUid()).url();
  const HttpReply r = co_await backend::Get(url);
  if (!r.ok()) {
    Log::warn("ProfileController.UploadBooking Web Error: {}", r.error);
    StartCoroutine(UploadBookingAfter(BOOKING_RETRY_SECONDS));
    co_return;
  }
  Log::info("ProfileController.UploadBooking Received: {}", backend::ForLog(r.body));
  StartCoroutine(UploadBookingAfter(BOOKING_REPEAT_SECONDS));
}

// A delay of 0 or less skips the wait and logs in at once; the three routines below treat their
// delay the same way.
Routine ProfileController::LoginAfter(float delaySeconds) {
  if (delaySeconds > 0) co_await WaitForSeconds(delaySeconds);
  StartCoroutine(Login());
}

Routine ProfileController::QueryUserAfter(float delaySeconds) {
  if (delaySeconds > 0) co_await WaitForSeconds(delaySeconds);
  StartCoroutine(QueryUser());
}

Routine ProfileController::SnapshotAfter(float delaySeconds) {
  if (delaySeconds > 0) co_await WaitForSeconds(delaySeconds);
  StartCoroutine(Snapshot());
}

Routine ProfileController::UploadBookingAfter(float delaySeconds) {
  if (delaySeconds > 0) co_await WaitForSeconds(delaySeconds);
  StartCoroutine(UploadBooking());
}

// Sends whatever the interval says, and restarts the interval, since Snapshot stamps snapshotTime.
void ProfileController::DoSnapshot() { StartCoroutine(Snapshot()); }

void ProfileController::DoSnapshotIfNeed() {
  // Measured from the start of the latest snapshot, or from Awake if none has run. The cast drops
  // any fraction of an hour.
  if (DateTime::Now() < snapshotTime.AddHours(static_cast<int64_t>(SNAPSHOT_EVERY_HOURS))) return;
  DoSnapshot();
}

}  // namespace vq
