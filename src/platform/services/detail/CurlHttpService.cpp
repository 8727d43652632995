/*
 * Runs HTTP transfers on one thread around a libcurl multi handle. Submit counts a request, queues
 * it under the mutex and wakes the loop, which starts it, drives it and reports its end through
 * HttpState::Finish. The mutex guards only the incoming queue. The multi handle and the active map
 * belong to the worker thread, and the destructor touches them only after the join; waking is the
 * one multi call made from other threads.
 */
#include "platform/services/detail/CurlHttpService.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <unordered_map>

#include "platform/services/Log.h"

namespace vq::detail {
namespace {

void GlobalInitOnce() {
  // libcurl's global set-up runs once per process, however many services are made.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

/// One running transfer on the worker's side.
struct Active {
  // Keeps the request alive while curl reads from it, even if the caller lets go of its own
  // pointer.
  std::shared_ptr<HttpState> state;
  curl_slist* headers = nullptr;
  std::string body;
  bool tooLong = false;
  char error[CURL_ERROR_SIZE] = {};
  Clock::time_point began;
};

// curl calls this for each piece of the body. With a limit of 1000 and 600 bytes held, a piece of
// 400 is taken and one of 401 ends the transfer; tooLong lets Finished name the real cause.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  const size_t n = size * count;
  if (a->body.size() + n > a->state->settings.maxReplyBytes) {
    a->tooLong = true;
    return 0;  // ends the transfer with a write error
  }
  a->body.append(data, n);
  return n;
}

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

}  // namespace

struct CurlHttpService::Worker {
  CURLM* multi = nullptr;
  std::atomic<int>* inFlight = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Active>> active;

  // For requests that never reached the active map. As in End, the count drops after the reply is
  // published.
  void Fail(HttpState& s, const char* why) {
    s.Finish(HttpReply{why, 0, {}, 0});
    inFlight->fetch_sub(1);
  }

  void Start(std::shared_ptr<HttpState> s) {
    CURL* e = curl_easy_init();
    if (!e) {
      Fail(*s, "could not start a transfer");
      return;
    }
    auto a = std::make_unique<Active>();
    a->state = std::move(s);
    a->began = Clock::now();
    const HttpState& st = *a->state;
    const HttpSettings& lim = st.settings;
    curl_easy_setopt(e, CURLOPT_URL, st.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 3xx answer is returned as the reply, with its status.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which does not go with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host being contacted.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!lim.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, lim.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, lim.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, lim.totalTimeoutMs);
    // Together with the next option, this ends a transfer that stays below this rate for that many
    // seconds, before the total timeout is reached.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, lim.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, lim.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
    // curl copies the string into the list, so the temporary may go.
    for (const auto& [k, v] : st.headers) a->headers = curl_slist_append(a->headers, (k + ": " + v).c_str());
    if (st.method != HttpState::Method::Get) {
      a->headers = curl_slist_append(a->headers, st.method == HttpState::Method::PostJson ? "Content-Type: application/json"
                                                 : st.method == HttpState::Method::PostText
                                                     ? "Content-Type: text/plain; charset=utf-8"
                                                     : "Content-Type: application/x-www-form-urlencoded");
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // curl keeps only this pointer, so the body must stay unchanged in the state until the
      // transfer ends. The explicit size lets it hold zero bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, st.body.c_str());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(st.body.size()));
    }
    // No "Expect: 100-continue" round trip for a small form.
    a->headers = curl_slist_append(a->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      curl_slist_free_all(a->headers);
      curl_easy_cleanup(e);
      Fail(*a->state, "could not start a transfer");
      return;
    }
    // Moving the pointer leaves the Active at its address, so the pointers given to curl above
    // stay valid.
    active.emplace(e, std::move(a));
  }

  // The single way out for a started transfer. The handle leaves the multi handle before its
  // cleanup, and the header list is freed after it because curl uses the list without copying it.
  void End(CURL* e, HttpReply r) {
    auto it = active.find(e);
    if (it == active.end()) return;
    std::unique_ptr<Active> a = std::move(it->second);
    active.erase(it);
    curl_multi_remove_handle(multi, e);
    curl_easy_cleanup(e);
    curl_slist_free_all(a->headers);
    r.seconds = SecondsSince(a->began);
    a->state->Finish(std::move(r));
    inFlight->fetch_sub(1);
  }

  void Finished(CURL* e, CURLcode code) {
    Active* a = active.at(e).get();
    HttpReply r;
    // This says only that a reply arrived: a 404 also comes through here, with its status and
    // body.
    if (code == CURLE_OK) {
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
      r.body = std::move(a->body);
    } else if (a->tooLong) {
      r.error = "reply longer than " + std::to_string(a->state->settings.maxReplyBytes) + " bytes";
    } else {
      r.error = a->error[0] ? std::string(a->error) : std::string(curl_easy_strerror(code));
    }
    End(e, std::move(r));
  }

  void DropCancelled() {
    // Collected first, because End erases from the map being walked.
    std::vector<CURL*> gone;
    for (auto& [e, a] : active)
      if (a->state->cancelled.load()) gone.push_back(e);
    for (CURL* e : gone) End(e, HttpReply{"cancelled", 0, {}, 0});
  }
};

CurlHttpService::CurlHttpService() : w_(std::make_unique<Worker>()) {
  GlobalInitOnce();
  w_->multi = curl_multi_init();
  w_->inFlight = &inFlight_;
  // Started last, since Run uses the multi handle and the counter at once.
  thread_ = std::thread([this] { Run(); });
}

// Joins the worker first, then ends both running and queued requests with "stopped", so that
// whoever polls done sees each one finish.
CurlHttpService::~CurlHttpService() {
  stop_.store(true);
  Wake();
  if (thread_.joinable()) thread_.join();
  std::vector<CURL*> left;
  for (auto& [e, a] : w_->active) left.push_back(e);
  for (CURL* e : left) w_->End(e, HttpReply{"stopped", 0, {}, 0});
  for (auto& s : incoming_) w_->Fail(*s, "stopped");
  curl_multi_cleanup(w_->multi);
}

void CurlHttpService::Submit(std::shared_ptr<HttpState> s) {
  // Counted before the hand-over, so the worker cannot subtract first.
  inFlight_.fetch_add(1);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(s));
  }
  Wake();
}

void CurlHttpService::Wake() {
  if (w_->multi) curl_multi_wakeup(w_->multi);
}

void CurlHttpService::Run() {
  while (!stop_.load()) {
    std::vector<std::shared_ptr<HttpState>> fresh;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fresh.swap(incoming_);
    }
    for (auto& s : fresh) w_->Start(std::move(s));
    w_->DropCancelled();
    int running = 0;
    curl_multi_perform(w_->multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(w_->multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      w_->Finished(m->easy_handle, m->data.result);
    }
    // Sleeps until there is socket activity, a wake-up or one second has passed. A wake-up sent
    // before the poll begins still ends it, so a request queued after the swap above does not
    // wait.
    curl_multi_poll(w_->multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace vq::detail
