// A re-ride's child process and its verdict, with small scripts standing in for the game: what the
// child is given, how its exit code and "replay check" line are judged against the report, and that a
// child past its time or a stopping server is killed rather than waited for.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "replay/ReplayRide.h"
#include "replay/ReplayVerdict.h"
#include "support/TempDir.h"

namespace vq::server {
namespace {

// Writes an executable shell script and returns its path. The temporary stream is destroyed at the
// end of its statement, which closes the file before it is run; Linux refuses to execute a file
// that is still open for writing.
std::string Script(const testing::TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.file(name);
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0700);
  return path;
}

// A level row with just the three figures that a verdict compares with the replay's result.
LevelRow Reported(int64_t score, int64_t meters, int64_t duration) {
  LevelRow r;
  r.score = score;
  r.meters = meters;
  r.duration = duration;
  return r;
}

TEST(ReplayRide, TheChildGetsTheReplayInAPrivateFileAndItsOutputAndExitAreJudged) {
  testing::TempDir dir;
  // This line gives score 5, 90 m and 6000 ms, and the script then exits with 0. The first four
  // cases all use it and vary the reported figures instead, each of the three being off in one
  // case.
  const std::string same = "echo 'replay check: same as recorded, pass 0, score 5, duration 6000 ms, 90 m after 360 frames'";
  struct Case {
    const char* name;
    std::string body;
    LevelRow reported;
    ReplayState state;
    std::string reason;
  };
  // A mismatch needs evidence against the report: other figures, a replay that plays differently
  // or a damaged one. A ride that proves nothing, such as a crash or a missing check line, is
  // Unverifiable and carries no reason. Both refusals exit with 6, so the output text has to tell
  // a damaged replay from one made by another build.
  const std::vector<Case> cases = {
      {"as reported", same, Reported(5, 90, 6000), ReplayState::Verified, ""},
      {"score raised", same, Reported(50, 90, 6000), ReplayState::Mismatch, "replay_mismatch"},
      {"distance raised", same, Reported(5, 91, 6000), ReplayState::Mismatch, "replay_mismatch"},
      {"time shortened", same, Reported(5, 90, 5999), ReplayState::Mismatch, "replay_mismatch"},
      {"plays otherwise than recorded", "echo 'replay check: DIFFERENT from the recording: x'; exit 7",
       Reported(5, 90, 6000), ReplayState::Mismatch, "replay_mismatch"},
      {"damaged", "echo 'Replay of f refused: the replay is damaged'; exit 6", Reported(5, 90, 6000),
       ReplayState::Mismatch, "replay_refused"},
      {"another build",
       "echo 'Replay of f refused: recorded on build a and this is build b; a replay plays only on the build that "
       "recorded it'; exit 6",
       Reported(5, 90, 6000), ReplayState::Unverifiable, ""},
      {"no check line", "exit 0", Reported(5, 90, 6000), ReplayState::Unverifiable, ""},
      {"crashed", "kill -SEGV $$", Reported(5, 90, 6000), ReplayState::Unverifiable, ""},
  };
  const std::atomic<bool> cancel{false};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Each case gets a script name of its own, game0, game1 and so on. The scripts end at once, so
    // the limit of 30 seconds is not what is being tested here.
    const RideResult ride = RideReplay(Script(dir, "game" + std::to_string(i), cases[i].body), "vqr1:QUJD", 30, cancel);
    ASSERT_TRUE(ride.started);
    const ReplayVerdict v = JudgeRide(ride, cases[i].reported);
    EXPECT_EQ(v.state, cases[i].state) << v.detail;
    EXPECT_EQ(v.reason, cases[i].reason);
  }

  // The game is started as `--headless --replay-file FILE --data-dir DIR`, the file holding the replay.
  const RideResult args = RideReplay(
      Script(dir, "args", "echo \"$1 $2 $4\"; cat \"$3\"; echo; test -d \"$5\" && echo dir; stat -c %a \"$3\""),
      "vqr1:QUJD", 30, cancel);
  // The first 31 characters end inside "--data-dir": 10 for --headless, 13 for --replay-file, two
  // spaces and the 6 of "--data".
  EXPECT_EQ(args.output.substr(0, 31), "--headless --replay-file --data") << args.output;
  // The script prints the replay file, then "dir" if the data directory exists, then the file's
  // mode. 600 means that just the owner can read and write it.
  EXPECT_NE(args.output.find("vqr1:QUJD\ndir\n600"), std::string::npos) << args.output;
  // Its file and directory go with the ride.
  const RideResult where = RideReplay(Script(dir, "where", "printf %s \"$3\""), "vqr1:QUJD", 30, cancel);
  // With empty output the check below would pass without testing anything, since an empty path
  // does not exist.
  ASSERT_FALSE(where.output.empty());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(where.output).parent_path())) << where.output;
  const RideResult missing = RideReplay(dir.file("no-such-game"), "vqr1:QUJD", 30, cancel);
  // A game that cannot be started says nothing about the player's report, so it must not count as
  // a mismatch.
  EXPECT_EQ(JudgeRide(missing, Reported(5, 90, 6000)).state, ReplayState::Unverifiable);
}

TEST(ReplayRide, AChildPastItsTimeOrOfAStoppingServerIsKilled) {
  testing::TempDir dir;
  // The background sleep is a second process that inherits the script's output. It would outlive a
  // kill aimed at the shell alone and keep that output open for 30 seconds, beyond the 20 seconds
  // the test allows.
  const std::string hang = Script(dir, "hang", "sleep 30 & sleep 30");
  std::atomic<bool> cancel{false};
  auto start = std::chrono::steady_clock::now();
  const RideResult late = RideReplay(hang, "vqr1:QUJD", 0.3, cancel);
  EXPECT_TRUE(late.timedOut);
  EXPECT_EQ(JudgeRide(late, Reported(5, 90, 6000)).state, ReplayState::Unverifiable);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "not waited for";

  start = std::chrono::steady_clock::now();
  // Sets the flag from another thread while RideReplay blocks this one. The limit of 60 seconds is
  // far off, so the ride has to end through the flag, which the checks on cancelled and timedOut
  // confirm.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  const RideResult stopped = RideReplay(hang, "vqr1:QUJD", 60, cancel);
  // The thread must be joined before it goes out of scope, as destroying a joinable std::thread
  // ends the program.
  stopper.join();
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_FALSE(stopped.timedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace vq::server
