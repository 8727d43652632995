/*
 * Keeps an estimate of the backend's time: fetched replies set it and frame time moves it on in
 * between. The host starts RequestTime once; after that each request schedules the next through
 * getTimeAfter, so a single chain of fetches runs on the host.
 */
#include "game/online/TimeManager.h"

#include <cmath>

#include "game/data/DataPlayer.h"
#include "game/online/BackendCall.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

TimeManagerHost* TimeManagerHost::instance = nullptr;

TimeManager* TimeManager::getInstance() {
  static TimeManager keeper;
  return &keeper;
}

void TimeManager::SetDateTime(DateTime t) {
  dateTime = t;
  dateTimeInited = true;
}

void TimeManager::Advance(double seconds) {
  // Nothing moves before the first fetch; the negated test also rejects NaN.
  if (!dateTimeInited || !(seconds > 0)) return;
  // Fractions of a millisecond are dropped: a frame of 0.0167 s adds 16 ms.
  dateTime = dateTime.AddMilliseconds(static_cast<int64_t>(std::floor(seconds * 1000.0)));
}

void TimeManager::Reset() {
  dateTime = DateTime::Epoch();
  dateTimeInited = false;
}

bool TimeManager::TakeReply(const std::string& body) {
  const auto o = backend::ParseObject(body);
  if (!o) return false;
  const auto text = backend::Text(*o, "time");
  if (!text) return false;
  Log::info("getTime Received: {}", *text);
  const auto t = DateTime::ParseExact(*text);
  if (!t) return false;
  SetDateTime(*t);
  return true;
}

Routine TimeManager::RequestTime(Component* host) {
  const std::string url = BackendQuery("/time", DataPlayer::getInstance()->getUid()).url();
  const HttpReply r = co_await backend::Get(url);
  if (!r.ok()) {
    Log::warn("getTime Web Error: {}", r.error);
    host->StartCoroutine(getTimeAfter(host, RETRY_SECONDS));
    co_return;
  }
  Log::info("getTime Received: {}", backend::Trimmed(r.body));
  // The result is not needed: an unusable reply leaves the running clock as it was, and the next
  // fetch follows after the normal 30 s.
  TakeReply(r.body);
  host->StartCoroutine(getTimeAfter(host, REFRESH_SECONDS));
}

Routine TimeManager::getTimeAfter(Component* host, float delaySeconds) {
  if (delaySeconds > 0) co_await WaitForSeconds(delaySeconds);
  host->StartCoroutine(RequestTime(host));
}

void TimeManagerHost::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void TimeManagerHost::Start() {
  // Keeps a duplicate awaiting removal from starting a second chain of fetches; the same test in
  // Update stops it from advancing the clock twice a frame.
  if (instance != this) return;
  StartCoroutine(TimeManager::getInstance()->RequestTime(this));
}

void TimeManagerHost::Update() {
  if (instance == this) TimeManager::getInstance()->Advance(Time::deltaTime());
}

void TimeManagerHost::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace vq
