/*
 * Serves the operator console: handlers are wrapped in an address check, then the operator is
 * identified and the answer is drawn as an HTML page or as JSON. addRoutes defines one gather step
 * per view and registers it both as a page and under /admin/api, so people and scripts get the
 * same figures. Page handlers turn ApiError and StoreError into pages, while API handlers let them
 * pass to their caller. Flag decisions go through review, which commits before it logs or answers.
 * The registered handlers capture this, so the Console must outlive the router's use of them.
 */
#include "admin/Console.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>

#include "admin/ConsoleAssets.h"
#include "admin/ConsoleData.h"
#include "admin/ConsoleJson.h"
#include "admin/ConsolePage.h"
#include "admin/ConsoleViews.h"
#include "admin/FlagReview.h"
#include "domain/Crypto.h"
#include "domain/WireTime.h"
#include "http/ApiError.h"
#include "store/Store.h"

namespace vq::server {

namespace {

// A console address to send the browser back to: a path of our own, never another site.
std::string SafeBack(const std::string* back, const std::string& fallback) {
  // A null back means the form had no such field. rfind with position 0 only tests the start of
  // the string.
  if (!back || back->rfind("/admin", 0) != 0) return fallback;
  const std::string& b = *back;
  // The prefix must end where a path segment ends: "/admin/player" and "/admin?x=1" pass, but
  // "/administrator" has an 'i' at index 6 and gets the fallback.
  if (b.size() > 6 && b[6] != '/' && b[6] != '?' && b[6] != '#') return fallback;
  if (b.find("//") != std::string::npos || b.find('\\') != std::string::npos || b.size() > 512) return fallback;
  // The result ends up in a redirect, where a CR or LF would end the header line. The cast keeps
  // UTF-8 bytes, negative where char is signed, from counting as control characters.
  for (const char c : b)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return fallback;
  return b;
}

ApiResponse JsonReply(nlohmann::json members) {
  ApiResponse r = Ok(std::move(members));
  AddConsoleHeaders(r);
  return r;
}

Params FormOf(const ApiRequest& req) {
  // Only the start is compared, so a trailing "; charset=utf-8" is accepted; an empty content type
  // is refused.
  if (req.contentType.rfind("application/x-www-form-urlencoded", 0) != 0)
    throw BadRequest("bad_content_type", "send the form as application/x-www-form-urlencoded");
  return Params::Parse(req.body, "form");
}

// The limit counts bytes, not characters: 32 two-byte UTF-8 letters fill all 64.
bool GoodName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

// Members are built in the order the class declares them, so store_ is ready before auth_ takes a
// reference to it. The store parameter is already moved from by then, which is why auth_ gets
// *store_. The config, clock and stats are held by reference and must outlive this object.
Console::Console(const ServerConfig& config, const Clock& clock, std::unique_ptr<ConsoleStore> store,
                 RequestStats& stats, bool tls)
    : config_(config),
      clock_(clock),
      store_(std::move(store)),
      stats_(stats),
      auth_(*store_, config.console, clock, tls),
      allowed_(config.console.allow),
      chartJs_(ReadWholeFile(config.console.chartJs)) {
  if (chartJs_.empty())
    spdlog::warn("Console cannot read the chart library {} (Debian's libjs-chart.js); the pages show tables only",
                 config.console.chartJs);
}

Console::~Console() = default;

// Wraps a view for browsers. A visitor without a session gets the login form in place, with status
// 401, and f runs only once an operator is known.
ApiHandler Console::page(Page f) {
  return [this, f](const ApiRequest& req) -> ApiResponse {
    if (!allowed_.allows(req.remoteAddr))
      return MessagePage(403, "Not from here", "The console does not answer this address.", nullptr);
    // Declared outside the try so that the catch blocks can still draw the page for the operator
    // when the failure came after identify; before that they pass null.
    std::optional<ConsoleOperator> op;
    try {
      op = auth_.identify(req);
      if (!op) return loginForm(req, 401, "");
      return f(req, *op);
    } catch (const ApiError& e) {
      ApiResponse r = MessagePage(e.status, e.status == 429 ? "Slow down" : "Cannot show that", e.what(), op ? &*op : nullptr);
      if (e.status == 429) r.headers.emplace_back("Retry-After", "60");
      return r;
    } catch (const StoreError& e) {
      // The store's own message goes to the log only; the browser gets a fixed text.
      spdlog::error("Console {} store failed: {}", req.path, e.what());
      return MessagePage(503, "The store did not answer", "Try again in a moment.", op ? &*op : nullptr);
    }
  };
}

// Same order of checks as page, but with no try: errors from identify or f leave the handler as
// exceptions instead of becoming HTML.
ApiHandler Console::api(Page f) {
  return [this, f](const ApiRequest& req) -> ApiResponse {
    if (!allowed_.allows(req.remoteAddr))
      throw ApiError(403, kRetForbidden, "not_allowed", "the console does not answer this address");
    const auto op = auth_.identify(req);
    if (!op) {
      // Built and returned here rather than thrown, because the reply needs an extra
      // WWW-Authenticate header.
      ApiResponse r = ErrorReply(401, kRetUnauthorized, "no_token", "send the operator token as a bearer header");
      r.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"velquora-console\"");
      AddConsoleHeaders(r);
      return r;
    }
    return f(req, *op);
  };
}

// Checks the address but not the operator, so these files load before anyone has signed in. The
// body is copied into the handler when the route is added; a chart library replaced on disk is not
// seen until a restart.
ApiHandler Console::asset(std::string body, std::string type) {
  return [this, body = std::move(body), type = std::move(type)](const ApiRequest& req) -> ApiResponse {
    if (!allowed_.allows(req.remoteAddr))
      return MessagePage(403, "Not from here", "The console does not answer this address.", nullptr);
    if (body.empty()) return MessagePage(404, "Not installed", "The chart library is not installed.", nullptr);
    ApiResponse r;
    r.text = body;
    r.contentType = type;
    r.headers.emplace_back("Cache-Control", "private, max-age=3600");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
  };
}

ApiResponse Console::loginForm(const ApiRequest& req, int status, const std::string& problem) {
  std::string nonce = CookieValue(req.cookie, kLoginCookie);
  // A well-formed nonce from the cookie is reused, so a login form already open in another tab
  // keeps matching the cookie.
  if (!LooksLikeToken(nonce)) nonce = ConsoleAuth::NewLoginNonce();
  // The address asked for is carried through the sign-in as next. The login address itself is
  // replaced by /admin, or signing in would lead back to the login page.
  const std::string next = req.path == "/admin/login" ? "/admin" : LinkTo(req.path, req.query.items());
  return LoginView(status, nonce, problem, auth_.loginCookie(nonce), SafeBack(&next, "/admin"));
}

ApiResponse Console::loginPost(const ApiRequest& req) {
  const Params form = FormOf(req);
  ConsoleAuth::LoginResult result;
  try {
    result = auth_.login(req, form);
  } catch (const ApiError& e) {
    return loginForm(req, e.status, e.what());
  }
  if (!result.ok) return loginForm(req, result.status, result.problem);
  // next comes back from the browser as a form field, so it is checked again here.
  ApiResponse r = SeeOther(SafeBack(form.find("next"), "/admin"));
  r.headers.emplace_back("Set-Cookie", result.cookie);
  // Max-Age=0 makes the browser drop the login cookie. Both cookies need their own Set-Cookie
  // header, hence two entries.
  r.headers.emplace_back("Set-Cookie", auth_.loginCookie("") + "; Max-Age=0");
  return r;
}

ApiResponse Console::logoutPost(const ApiRequest& req, const ConsoleOperator& op) {
  if (!op.bySession) throw BadRequest("bad_request", "a bearer token has no session to end");
  const Params form = FormOf(req);
  const std::string* csrf = form.find("csrf");
  // An empty string means the check found no problem; a missing csrf field is passed as empty
  // text.
  if (const std::string p = auth_.crossSiteProblem(req, op.csrf, csrf ? *csrf : ""); !p.empty())
    return MessagePage(403, "Refused", p, &op);
  ApiResponse r = SeeOther("/admin/login");
  r.headers.emplace_back("Set-Cookie", auth_.logout(op, req.remoteAddr));
  return r;
}

ApiResponse Console::review(const ApiRequest& req, const ConsoleOperator& op, bool json) {
  const Params form = FormOf(req);
  // Only sessions need this check: a browser attaches cookies by itself, while a bearer header has
  // to be set by the client.
  if (op.bySession) {
    const std::string* csrf = form.find("csrf");
    if (const std::string p = auth_.crossSiteProblem(req, op.csrf, csrf ? *csrf : ""); !p.empty()) {
      spdlog::warn("Console refused a cross-site form from {}: {}", req.remoteAddr, p);
      if (json) throw ApiError(403, kRetForbidden, "cross_site", p);
      return MessagePage(403, "Refused", p, &op);
    }
  }
  ReviewRequest q;
  q.uid = form.integer("uid", 1);
  if (form.has("flag")) q.flagId = form.integer("flag", 1);
  const std::string verdict = form.text("verdict", 16);
  if (verdict != "clear" && verdict != "confirm") throw BadRequest("bad_value", "\"verdict\" must be clear or confirm");
  q.verdict = verdict == "clear" ? kVerdictCleared : kVerdictConfirmed;
  // A session's name wins and any operator field is ignored. A bearer caller must name a person;
  // without the field the empty default fails GoodName.
  q.operatorName = op.bySession ? op.name : form.textOr("operator", 64, "");
  if (!GoodName(q.operatorName))
    throw BadRequest("missing_key", "\"operator\": who decides (1 to 64 characters) is recorded with the decision");
  q.address = req.remoteAddr;
  q.now = FormatWireTime(clock_.now());

  // If ReviewFlags throws, commit is not reached. The log line and the answer follow the commit,
  // so they report only decisions that were stored.
  auto tx = store_->begin(true);
  const ReviewOutcome out = ReviewFlags(*tx, q);
  tx->commit();
  spdlog::info("Console {} {} {} flag(s) of player {}{}", q.operatorName, q.verdict, out.changed, q.uid,
               out.flagged ? "" : "; the player is back on the boards");
  if (json) return JsonReply({{"changed", out.changed}, {"flagged", out.flagged}, {"races_back", out.racesBack}});
  // Redirecting after the POST keeps a page reload from sending the decision again.
  return SeeOther(SafeBack(form.find("back"), LinkTo("/admin/player", {{"uid", std::to_string(q.uid)}})));
}

HealthData Console::health() {
  HealthData d;
  d.storeKind = store_->kind();
  const auto started = stats_.started();
  d.started = FormatWireTime(std::chrono::duration_cast<std::chrono::seconds>(started.time_since_epoch()).count());
  d.uptimeSeconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - started).count();
  d.version = VELQUORA_VERSION;
  d.endpoints = stats_.endpoints();
  d.minutes = stats_.lastMinutes(RequestStats::kMinutesKept);
  // The steady clock is unaffected by wall clock changes. The time covers opening the transaction,
  // the storage query and the commit.
  const auto t0 = std::chrono::steady_clock::now();
  auto tx = store_->begin(false);
  d.storage = tx->storage();
  tx->commit();
  d.storeAnswerMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return d;
}

void Console::addRoutes(Router& router) {
  // Runs one gather step in its own transaction. The result is returned after the commit, so it
  // must own its data and not point into tx.
  const auto read = [this](auto gather) {
    auto tx = store_->begin(false);
    auto d = gather(*tx);
    tx->commit();
    return d;
  };
  const StartBalance start{config_.startCoin, config_.startGem};
  const auto overview = [read](const ApiRequest&) { return read([](ConsoleTx& tx) { return GatherOverview(tx); }); };
  const auto players = [read](const ApiRequest& req) {
    const std::string q = req.query.textOr("q", 128, "");
    return read([&](ConsoleTx& tx) { return GatherPlayers(tx, q); });
  };
  const auto player = [read, start](const ApiRequest& req) {
    const int64_t uid = req.query.integer("uid", 1);
    const int64_t ledgerBefore = req.query.integerOr("ledger_before", 0, 0);
    const int64_t racesBefore = req.query.integerOr("races_before", 0, 0);
    return read([&](ConsoleTx& tx) { return GatherPlayer(tx, uid, ledgerBefore, racesBefore, start); });
  };
  const auto board = [this, read](const ApiRequest& req) {
    const int level = req.query.int32Or("l", 9901);
    const auto& periods = config_.rankPeriods;
    // front() is evaluated even when the request names a day, so rankPeriods must not be empty.
    const int days = req.query.int32Or("day", periods.front());
    if (std::find(periods.begin(), periods.end(), days) == periods.end())
      throw BadRequest("bad_value", "\"day\" must be one of the board periods");
    const int64_t today = DayNumber(clock_.now());
    return read([&](ConsoleTx& tx) { return BuildConsoleBoard(tx, level, days, config_.rankSize, today); });
  };
  const auto activity = [this](const ApiRequest& req) {
    // GatherActivity takes the store itself rather than an open transaction, so read is not used
    // here.
    return GatherActivity(*store_, clock_.now(), req.query.int32Or("days", 30, 1, 366));
  };
  const auto actions = [read](const ApiRequest& req) {
    const int64_t before = req.query.integerOr("before", 0, 0);
    return read([&](ConsoleTx& tx) { return GatherActions(tx, before); });
  };
  // The handlers copy gather and view because they outlive this call.
  const auto both = [&](const std::string& path, auto gather, auto view) {
    router.get(path, page([gather, view](const ApiRequest& r, const ConsoleOperator& op) { return view(gather(r), op); }));
    // Drops the six characters of "/admin": "/admin/players" becomes "/admin/api/players".
    const std::string apiPath = "/admin/api" + path.substr(6);
    router.get(apiPath, api([gather](const ApiRequest& r, const ConsoleOperator&) { return JsonReply(ToJson(gather(r))); }));
  };

  both("/admin/overview", overview, OverviewView);
  router.get("/admin", page([overview](const ApiRequest& r, const ConsoleOperator& op) { return OverviewView(overview(r), op); }));
  router.get("/admin/", page([overview](const ApiRequest& r, const ConsoleOperator& op) { return OverviewView(overview(r), op); }));
  both("/admin/players", players, PlayersView);
  both("/admin/player", player, PlayerView);
  both("/admin/boards", board, [this](const ConsoleBoard& b, const ConsoleOperator& op) {
    return BoardView(b, config_.rankPeriods, op);
  });
  both("/admin/activity", activity, ActivityView);
  both("/admin/health", [this](const ApiRequest&) { return health(); }, HealthView);
  both("/admin/actions", actions, ActionsView);

  router.post("/admin/flags", page([this](const ApiRequest& r, const ConsoleOperator& op) { return review(r, op, false); }));
  router.post("/admin/api/flags", api([this](const ApiRequest& r, const ConsoleOperator& op) { return review(r, op, true); }));
  router.post("/admin/logout", page([this](const ApiRequest& r, const ConsoleOperator& op) { return logoutPost(r, op); }));

  // The login routes cannot go through page, which would answer everyone without a session with
  // the form before loginPost ran. They therefore repeat the address check.
  router.get("/admin/login", [this](const ApiRequest& req) -> ApiResponse {
    if (!allowed_.allows(req.remoteAddr))
      return MessagePage(403, "Not from here", "The console does not answer this address.", nullptr);
    try {
      if (auth_.identify(req)) return SeeOther("/admin");
    } catch (const ApiError& e) {
      return loginForm(req, e.status, e.what());
    }
    return loginForm(req, 200, "");
  });
  router.post("/admin/login", [this](const ApiRequest& req) -> ApiResponse {
    if (!allowed_.allows(req.remoteAddr))
      return MessagePage(403, "Not from here", "The console does not answer this address.", nullptr);
    try {
      return loginPost(req);
    } catch (const ApiError& e) {
      return loginForm(req, e.status, e.what());
    }
  });

  router.get("/admin/static/console.css", asset(std::string(ConsoleCss()), "text/css; charset=utf-8"));
  router.get("/admin/static/console.js", asset(std::string(ConsoleJs()), "text/javascript; charset=utf-8"));
  router.get("/admin/static/chart.js", asset(chartJs_, "text/javascript; charset=utf-8"));
}

}  // namespace vq::server
