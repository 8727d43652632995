// Replays re-ridden by the game's own executable: a race the autopilot really rode is reported with its
// replay, and the server's workers ride it again. The honest report is verified and stands on the
// verified board; a raised score, a replay edited to claim it, and a damaged replay flag the player.
#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "api/ApiFixture.h"
#include "endpoints/ReplayEndpoints.h"
#include "game/race/replay/ReplayCodec.h"

namespace vq::server::testing {
namespace {

const std::string kGame = VELQUORA_GAME_EXE;

struct RiddenRace {
  bool ok = false;
  std::string why;
  LevelReport report;
  std::string replay;
};

/// Runs the game with these arguments; its exit code, and its output in `log`.
int RunGame(const std::string& args, std::string& log) {
  FILE* p = popen((kGame + " " + args + " 2>&1").c_str(), "r");
  std::array<char, 4096> buf{};
  while (p && fgets(buf.data(), buf.size(), p)) log += buf.data();
  return p ? pclose(p) : -1;
}

/// One autopilot race recorded by the game, shared by every test of the run.
const RiddenRace& Recorded() {
  static const RiddenRace race = [] {
    RiddenRace r;
    TempDir dir("vq-replay-race");
    std::string log;
    const int code = RunGame("--headless --scene SinglePlay --autoplay --frames 3000 --fixed-dt 0.0166667 --seed 11 "
                             "--mode endless --race-seconds 6 --data-dir " + dir.path(), log);
    if (code != 0) {
      r.why = "the game did not ride a race (" + std::to_string(code) + "): " + log;
      return r;
    }
    SQLite::Database db(dir.path() + "/velquora", SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT level, pass, score, duration, meters, replay FROM t_level_try ORDER BY id DESC LIMIT 1");
    if (!q.executeStep()) {
      r.why = "no attempt row";
      return r;
    }
    r.report.level = q.getColumn(0).getInt();
    r.report.pass = q.getColumn(1).getInt();
    r.report.score = q.getColumn(2).getInt();
    r.report.duration = q.getColumn(3).getInt();
    r.report.meters = q.getColumn(4).getInt();
    r.replay = q.getColumn(5).getString();
    r.ok = !r.replay.empty() && r.report.score > 0;
    if (!r.ok) r.why = "the race has no replay or no score";
    return r;
  }();
  return race;
}

class ReplayTest : public ApiTest {
 protected:
  /// The server again on the same store, now re-riding replays with the game.
  void StartRiding() {
    server_.reset();
    ServerOptions o;
    o.dataDir = data_.path();
    o.replayBinary = kGame;
    o.replayWorkers = 2;
    server_ = std::make_unique<InProcessServer>(storeUrl_, TestConfig(), o);
  }

  /// As the game sends it: the fields in the query, the replay as the plain body.
  Reply SendReplay(const Player& p, int64_t localId, const std::string& replay) {
    return client(p.token).raw("POST",
                               "/velquora/report_replay?" + EncodeQuery({{"uid", std::to_string(p.uid)},
                                                                         {"local_id", std::to_string(localId)}}),
                               replay, "text/plain");
  }

  /// Waits until no replay is waiting or being ridden.
  bool AllChecked() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (std::chrono::steady_clock::now() < deadline) {
      std::vector<int64_t> counts;
      {
        // Closed before the pause: on SQLite a transaction holds the store's writer turn, and held
        // through the sleep it starved the workers that must finish the checks.
        auto tx = server_->store().begin();
        counts = tx->replayCounts();
        tx->commit();
      }
      if (counts[0] + counts[1] == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  ReplayState StateOf(const Player& p, int64_t localId) {
    auto tx = server_->store().begin();
    const auto level = tx->findLevel(p.uid, localId);
    const auto row = level ? tx->findReplay(*level) : std::nullopt;
    tx->commit();
    return row ? row->state : ReplayState::Waiting;
  }

  std::vector<std::string> ReasonsOf(int64_t uid) {
    std::vector<std::string> out;
    for (const FlaggedPlayer& f : Flagged())
      if (f.uid == uid)
        for (const FlagRecord& r : f.flags) out.push_back(r.reason);
    return out;
  }

  std::vector<std::pair<int64_t, bool>> Board(int level, bool verifiedOnly) {
    const Reply r = Get("/velquora/queryrank", {{"uid", "0"}, {"l", std::to_string(level)}, {"day", "1"},
                                                {"verified", verifiedOnly ? "1" : "0"}});
    EXPECT_EQ(r.status, 200) << r.text;
    std::vector<std::pair<int64_t, bool>> rows;
    for (const auto& row : r.body["ranks"]) rows.emplace_back(row["uid"].get<int64_t>(), row["verified"].get<bool>());
    return rows;
  }
};

std::string Edited(const std::string& text, const std::function<void(RaceReplay&)>& edit) {
  auto decoded = ReplayCodec::Decode(text, "");
  if (!decoded.replay) return {};
  edit(*decoded.replay);
  return ReplayCodec::Encode(*decoded.replay);
}

TEST_P(ReplayTest, AnHonestRaceIsVerifiedAndEveryTamperedOneIsFlaggedAndKeptOffTheVerifiedBoard) {
  const RiddenRace& race = Recorded();
  ASSERT_TRUE(race.ok) << race.why;
  StartRiding();

  std::string damaged = race.replay;
  for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 12; ++i) damaged[i] = damaged[i] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    int raise;            // added to the reported score
    std::string replay;   // what is uploaded
    ReplayState state;
    const char* reason;   // the flag expected, or none
  };
  const std::vector<Case> cases = {
      {"honest", 0, race.replay, ReplayState::Verified, nullptr},
      {"score raised in the report", 500, race.replay, ReplayState::Mismatch, "replay_mismatch"},
      {"replay edited to claim the raised score", 500,
       Edited(race.replay, [](RaceReplay& r) { r.outcome.score += 500; }), ReplayState::Mismatch, "replay_mismatch"},
      {"replay edited to ride otherwise", 0,
       Edited(race.replay, [](RaceReplay& r) { for (auto& c : r.controls) c.controls.steer = -c.controls.steer; }),
       ReplayState::Mismatch, "replay_mismatch"},
      {"replay damaged", 0, damaged, ReplayState::Mismatch, "replay_refused"},
      // An older game after an update: the server cannot tell, and the player is not blamed for it.
      {"replay of another build", 0, Edited(race.replay, [](RaceReplay& r) { r.buildId = "0.9.0+older-x86_64"; }),
       ReplayState::Unverifiable, nullptr},
  };
  std::vector<Player> players;
  for (size_t i = 0; i < cases.size(); ++i) {
    Player p = Login("replay-device-" + std::to_string(i));
    LevelReport r = race.report;
    r.uid = p.uid;
    r.localId = 1;
    r.score += cases[i].raise;
    ASSERT_EQ(Race(p, r).status, 200) << cases[i].name;
    const Reply sent = SendReplay(p, 1, cases[i].replay);
    ASSERT_EQ(sent.status, 200) << cases[i].name << ": " << sent.text;
    players.push_back(p);
  }
  ASSERT_TRUE(AllChecked()) << "the replays were not all re-ridden in time";

  const auto verifiedBoard = Board(race.report.level, true);
  const auto wholeBoard = Board(race.report.level, false);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Case& c = cases[i];
    const int64_t uid = players[i].uid;
    EXPECT_EQ(StateOf(players[i], 1), c.state);
    const std::vector<std::string> reasons = ReasonsOf(uid);
    const bool verified = c.state == ReplayState::Verified;
    const auto onVerified = std::find_if(verifiedBoard.begin(), verifiedBoard.end(), [&](auto& e) { return e.first == uid; });
    const auto onWhole = std::find_if(wholeBoard.begin(), wholeBoard.end(), [&](auto& e) { return e.first == uid; });
    EXPECT_EQ(reasons, c.reason ? std::vector<std::string>{c.reason} : std::vector<std::string>{});
    EXPECT_EQ(onVerified != verifiedBoard.end(), verified);
    // A flagged player leaves the whole board too; a row there says whether the server re-rode it.
    ASSERT_EQ(onWhole != wholeBoard.end(), c.reason == nullptr);
    if (onWhole != wholeBoard.end()) {
      EXPECT_EQ(onWhole->second, verified);
    }
  }
  EXPECT_EQ(verifiedBoard.size(), 1u);
}

TEST_P(ReplayTest, TheGameReportsARaceAndItsReplayAndTheServerVerifiesIt) {
  StartRiding();
  TempDir dir("vq-replay-player");
  const std::string backend = " --backend http://127.0.0.1:" + std::to_string(server_->port()) + "/velquora";
  std::string log;
  // The race ends the first run; the replay goes on the next start, after the race's report.
  ASSERT_EQ(RunGame("--headless --scene SinglePlay --autoplay --frames 3000 --fixed-dt 0.0166667 --seed 12 "
                    "--mode endless --race-seconds 6 --data-dir " + dir.path() + backend, log), 0) << log;
  // Paced at 60 frames a second, so the ten seconds leave the reply to the replay time to come back
  // however loaded the machine is (unpaced, 600 frames can be over before it does).
  ASSERT_EQ(RunGame("--headless --frames 600 --fixed-dt 0.0166667 --max-fps 60 --data-dir " + dir.path() + backend, log), 0)
      << log;
  ASSERT_NE(log.find("BookingController.ReportReplayIfHave 1"), std::string::npos) << log;
  ASSERT_TRUE(AllChecked());
  const auto board = Board(9901, true);
  ASSERT_EQ(board.size(), 1u) << log;
  EXPECT_TRUE(board[0].second);
  EXPECT_TRUE(Flagged().empty());
  SQLite::Database db(dir.path() + "/velquora", SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM t_level_try").getInt64(), 0) << "the row goes once its replay is sent";
}

TEST_P(ReplayTest, AnUploadIsTheRacersOwnKeptOnceAndBounded) {
  Player p = Login("replay-rules");
  Player other = Login("replay-rules-other");
  LevelReport r;
  r.uid = p.uid;
  r.localId = 4;
  ASSERT_EQ(Race(p, r).status, 200);
  const std::string replay = "vqr1:QUJD";

  const Reply first = SendReplay(p, 4, replay);
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["state"], "waiting");  // nothing re-rides on this server
  const Reply again = SendReplay(p, 4, "vqr1:REVG");
  EXPECT_EQ(again.status, 200) << again.text;
  EXPECT_EQ(again.body["id_in_server"], first.body["id_in_server"]);
  {
    auto tx = server_->store().begin();
    const auto kept = tx->findReplay(first.body["id_in_server"].get<int64_t>());
    tx->commit();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->uid, p.uid);
  }

  // A short replay may also come as a form.
  const Reply asForm = client(p.token).postForm("/velquora/report_replay", {},
                                                {{"uid", std::to_string(p.uid)}, {"local_id", "4"}, {"replay", replay}});
  EXPECT_EQ(asForm.status, 200) << asForm.text;
  EXPECT_EQ(asForm.body["id_in_server"], first.body["id_in_server"]);

  struct Refusal {
    const char* name;
    std::string token;
    int64_t uid, localId;
    std::string replay;
    int status;
  };
  const std::vector<Refusal> refusals = {
      {"no token", "", p.uid, 4, replay, 401},
      {"another player's token", other.token, p.uid, 4, replay, 403},
      {"a race never reported", p.token, p.uid, 5, replay, 404},
      {"another player's race", other.token, other.uid, 4, replay, 404},
      {"not a replay", p.token, p.uid, 4, "<script>", 400},
      {"empty", p.token, p.uid, 4, "", 400},
      {"too large", p.token, p.uid, 4, "vqr1:" + std::string(kMaxReplayBytes, 'A'), 413},
      {"as large as taken (answered as kept)", p.token, p.uid, 4, "vqr1:" + std::string(kMaxReplayBytes - 5, 'A'), 200},
  };
  for (const Refusal& f : refusals) {
    Player as;
    as.uid = f.uid;
    as.token = f.token;
    const Reply reply = SendReplay(as, f.localId, f.replay);
    EXPECT_EQ(reply.status, f.status) << f.name << ": " << reply.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, ReplayTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace vq::server::testing
