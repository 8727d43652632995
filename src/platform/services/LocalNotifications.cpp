/*
 * Keeps the schedule of notifications in memory, mirrors it to a JSON file and shows entries as
 * they fall due. The public calls that touch the schedule run Load first, since a Save before it
 * would overwrite the file with an incomplete list. SendNotification and BeginFrame both lead to
 * ShowDue, which takes due entries off the schedule and passes them to Show. Show logs and records
 * each one and, where the desktop backend is there, posts it to a worker thread.
 */
#include "platform/services/LocalNotifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/detail/NotificationShower.h"
#include "platform/services/detail/SerialWorker.h"

namespace vq {
namespace {

// Function statics belong to the process and not to a service, so the title can be set before an
// engine exists.
std::string& openedFrom() {
  static std::string title;
  return title;
}
bool& openedFromSet() {
  static bool set = false;
  return set;
}

// 1073741824, about half of what an int holds, which leaves some thousand million ids to count on
// from the highest one a file can give.
constexpr int kMaxId = 1 << 30;

/// A member of the type wanted, or the fallback: a file edited by hand must not stop the game.
int IntOf(const nlohmann::json& o, const char* key, int fallback) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return fallback;
  // Read wide first, then checked: 3000000000 yields the fallback instead of wrapping to a
  // negative int.
  const auto v = it->get<int64_t>();
  return v < INT32_MIN || v > INT32_MAX ? fallback : static_cast<int>(v);
}
// A missing member and one of another type both read as empty text. For "fire_time" that means the
// entry is due at once.
std::string TextOf(const nlohmann::json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string StoreFile() { return (std::filesystem::path(Application::persistentDataPath()) / "notifications.json").string(); }

}  // namespace

LocalNotifications* LocalNotifications::Get() {
  Engine* e = Engine::current();
  return e ? &e->service<LocalNotifications>() : nullptr;
}

void LocalNotifications::SetOpenedFromNotification(const std::string& title) {
  openedFrom() = title;
  openedFromSet() = !title.empty();
}

LocalNotifications::LocalNotifications() = default;
LocalNotifications::~LocalNotifications() {
  worker_.reset();  // lets a notification on its way to the desktop finish
}

std::string LocalNotifications::NowText() {
  char buf[32];
  return std::string(NowInto(buf));
}

// The view points into the caller's buffer and must not outlive it. Each part is zero-padded to a
// fixed width, as in "2031-03-09 07:05:02", which is what lets ShowDue compare times as text.
std::string_view LocalNotifications::NowInto(char (&buf)[32]) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm)};
}

void LocalNotifications::Load() {
  if (loaded_) return;
  // Set before reading, so a missing or broken file is tried once and not again on each call.
  loaded_ = true;
  std::ifstream in(StoreFile());
  if (!in) return;
  // With exceptions turned off, a syntax error gives a discarded value, which the object check
  // below catches.
  const auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Log::warn("LocalNotifications: {} is not readable; starting with no scheduled notifications", StoreFile());
    return;
  }
  // Ids stay far below the top of their range, so counting on can never wrap.
  nextId_ = std::clamp(IntOf(j, "next_id", 1), 1, kMaxId);
  const auto list = j.find("scheduled");
  if (list == j.end() || !list->is_array()) return;
  for (const auto& e : *list) {
    if (!e.is_object()) continue;
    LocalNotification n;
    n.id = IntOf(e, "id", 0);
    n.channel = TextOf(e, "channel");
    n.title = TextOf(e, "title");
    n.text = TextOf(e, "text");
    n.fireTime = TextOf(e, "fire_time");
    // An id seen twice, or none, is not a notification this game can cancel or report.
    const bool seen = std::any_of(scheduled_.begin(), scheduled_.end(), [&](const auto& s) { return s.id == n.id; });
    if (n.id <= 0 || n.id >= kMaxId || seen) continue;
    scheduled_.push_back(n);
    // Keeps new ids above the loaded ones even if "next_id" lags behind: with next_id 5 and an
    // entry of id 9, the next id is 10.
    nextId_ = std::max(nextId_, n.id + 1);
  }
}

void LocalNotifications::Save() const {
  nlohmann::json list = nlohmann::json::array();
  for (const LocalNotification& n : scheduled_)
    list.push_back({{"id", n.id}, {"channel", n.channel}, {"title", n.title}, {"text", n.text}, {"fire_time", n.fireTime}});
  const nlohmann::json j = {{"next_id", nextId_}, {"scheduled", list}};
  // The replace handler swaps invalid UTF-8 in a title or text for the replacement character,
  // where the default handler would throw.
  if (!WriteFileAtomically(StoreFile(), j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace)))
    Log::warn("LocalNotifications: the scheduled notifications could not be saved");
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  // Registering an id again replaces the channel in place, so ids in the list stay unique.
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  if (it != channels_.end()) *it = channel;
  else channels_.push_back(channel);
}

std::optional<NotificationIntent> LocalNotifications::GetLastNotificationIntent() {
  Load();
  if (!openedFromSet() || intentTaken_) return std::nullopt;
  // Marked as taken even when no scheduled entry matches; the intent then carries the title alone,
  // with id 0 and an empty channel.
  intentTaken_ = true;
  NotificationIntent intent;
  intent.notification.title = openedFrom();
  // The tapped one is one this game scheduled: it leaves the schedule as the tap consumed it.
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [](const auto& n) { return n.title == openedFrom(); });
  if (it != scheduled_.end()) {
    intent.notification = *it;
    scheduled_.erase(it);
    Save();
  }
  intent.id = intent.notification.id;
  intent.channel = intent.notification.channel;
  return intent;
}

int LocalNotifications::SendNotification(LocalNotification notification, const std::string& channel) {
  Load();
  // Overwrites whatever id the caller put in.
  notification.id = nextId_++;
  notification.channel = channel;
  // An unknown channel only earns a warning; the notification is scheduled all the same.
  if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel; }))
    Log::warn("LocalNotifications: channel {} was never registered", channel);
  scheduled_.push_back(notification);
  Save();
  ShowDue();
  // Answered from the local copy, as ShowDue may already have taken the entry off the schedule.
  return notification.id;
}

void LocalNotifications::Cancel(int id) {
  Load();
  const auto before = scheduled_.size();
  std::erase_if(scheduled_, [id](const auto& n) { return n.id == id; });
  // An unknown id changes nothing, so the file is not written.
  if (scheduled_.size() != before) Save();
}

void LocalNotifications::CancelAll() {
  Load();
  scheduled_.clear();
  Save();
}

std::vector<LocalNotification> LocalNotifications::Scheduled() {
  Load();
  return scheduled_;
}

std::string LocalNotifications::backendName() {
  if (!shower_) shower_ = std::make_shared<detail::NotificationShower>(Application::isHeadless());
  return shower_->onDesktop() ? "libnotify" : "log";
}

void LocalNotifications::Show(const LocalNotification& n) {
  Log::info("LocalNotifications: showing \"{}\" on {}", n.title, n.channel);
  // Recorded before the backend is looked at, so runs that only log fill the list too.
  shown_.push_back(n);
  if (backendName() != "libnotify") return;
  if (!worker_) worker_ = std::make_unique<detail::SerialWorker>();
  // The job owns copies of the texts and a share of the shower, because n refers to an element of
  // ShowDue's local list, which may be gone when the job runs.
  worker_->Post([shower = shower_, title = n.title, text = n.text] { shower->Show(title, text); });
}

void LocalNotifications::ShowDue() {
  // Checked once a second through a race: the time is read into the stack, and nothing is made unless due.
  char buf[32];
  const std::string_view now = NowInto(buf);
  std::vector<LocalNotification> due;
  // Fire times are local wall-clock texts of one fixed form, so they compare as text.
  for (const LocalNotification& n : scheduled_)
    if (n.fireTime.empty() || n.fireTime <= now) due.push_back(n);
  if (due.empty()) return;
  // Uses the same now as the loop above: a fresh clock reading could erase an entry that became
  // due in between and was never copied to due.
  std::erase_if(scheduled_, [&](const auto& n) { return n.fireTime.empty() || n.fireTime <= now; });
  // Saved before showing, so a run that ends in between does not show the same entries again at
  // the next start.
  Save();
  for (const LocalNotification& n : due) Show(n);
}

void LocalNotifications::BeginFrame() {
  // Nothing falls due until some call has loaded the schedule; frames alone never read the file.
  if (!loaded_) return;
  if (worker_) worker_->RunReplies();
  const double t = Time::realtimeAsDouble();
  if (t < nextCheck_) return;
  // Replies run every frame, but the schedule is checked at most once a second: after a check at
  // 12.3 the next comes at 13.3 or later.
  nextCheck_ = t + 1;
  ShowDue();
}

}  // namespace vq
