// Soak: one headless endless race of two hours of game time (at a fixed step of 1/60 s), the risky
// autopilot crashing and reviving with gems the whole way, resident memory sampled every minute of game
// time. Prints the curve and the growth after the warm-up; exits 1 when that growth reaches 1 MiB.
// Usage: soak_bench [seconds of game time] [warm-up seconds]   (defaults: 7200 300)
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/online/ProfileController.h"
#include "game/race/autopilot/AutoplaySettings.h"
#include "game/race/replay/RaceRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/window/GameLoop.h"

namespace {

using namespace vq;

constexpr double kMiB = 1024.0 * 1024.0;

double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

struct Sample {
  double gameSeconds, residentMiB, recordingMiB;
};

// What the race's own recording holds (its replay grows with every frame by design: a step size and
// the control changes), so the soak can tell it from memory that leaks.
double RecordingBytes() {
  const RaceRecorder* r = FindObjectOfType<RaceRecorder>();
  if (!r) return 0;
  const RaceReplay& p = r->replay();
  return static_cast<double>(p.steps.capacity() * sizeof(p.steps[0]) + p.controls.capacity() * sizeof(p.controls[0]) +
                             p.commands.capacity() * sizeof(p.commands[0]) + p.answers.capacity() * sizeof(p.answers[0]) +
                             p.checkpoints.capacity() * sizeof(p.checkpoints[0]));
}

int64_t Count(const std::string& db, const std::string& sql) {
  SQLite::Database d(db, SQLite::OPEN_READONLY);
  return d.execAndGet(sql).getInt64();
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 7200;
  const double warmUp = argc > 2 ? std::atof(argv[2]) : 300;
  const std::string dir = (std::filesystem::temp_directory_path() / ("velquora-soak-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  Log::Init("", "off");
  Engine engine;
  Application::SetPersistentDataPath(dir);
  Application::SetHeadless(true);
  Prefs::Open(dir);
  Prefs::SetInt("single_play_mode", 9901);
  Prefs::SetInt("single_way_mode", 2);
  engine.random().Seed(11);
  // Enough gems for a revive after every crash of the two hours; the soak's own data directory.
  ProfileController::LoadLocalProfile();
  DataPlayer::getInstance()->AddGem(2000000000, BookingEventType::WATCH_AD, "soak");
  AutoplaySettings::FromOptions(true, "risky", "gems", seconds);
  content::RegisterGameClips();
  content::RegisterBikeTemplates();
  content::RegisterScenes(engine);
  GameLoop loop(engine);
  LoopOptions lo;
  lo.headless = true;
  lo.fixedDt = 1.0 / 60.0;
  if (!loop.Open(lo)) return 3;
  engine.LoadScene("SinglePlay");

  std::vector<Sample> samples{{0, ResidentBytes() / kMiB, RecordingBytes() / kMiB}};
  const auto began = std::chrono::steady_clock::now();
  const float dt = 1.0f / 60.0f;
  // The autopilot leaves through the pause menu once the race has run its time; a cap keeps a stuck
  // race from running for ever.
  const long cap = static_cast<long>(seconds * 60 * 2) + 6000;
  long frame = 0;
  double next = 60;
  for (; frame < cap && !engine.quitRequested(); ++frame) {
    engine.Step(dt);
    const double t = static_cast<double>(frame + 1) * dt;
    if (t >= next) {
      samples.push_back({t, ResidentBytes() / kMiB, RecordingBytes() / kMiB});
      next += 60;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const double played = static_cast<double>(frame) * dt;
  DBController::Shutdown();
  const std::string db = dir + "/velquora";
  const int64_t revives = Count(db, "SELECT COUNT(*) FROM t_booking WHERE event=61");
  const int64_t races = Count(db, "SELECT COUNT(*) FROM t_level_try");

  std::printf("%10s %12s %13s\n", "game_min", "resident_MiB", "recording_MiB");
  for (const Sample& s : samples)
    if (static_cast<long>(s.gameSeconds) % 600 == 0 || &s == &samples.back())
      std::printf("%10.0f %12.2f %13.2f\n", s.gameSeconds / 60, s.residentMiB, s.recordingMiB);
  const auto warm = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.gameSeconds >= warmUp; });
  if (warm == samples.end()) {
    std::printf("soak: the race ended after %.0f s of game time, before its warm-up was over\n", played);
    return 1;
  }
  double peak = 0;
  for (auto it = warm; it != samples.end(); ++it) peak = std::max(peak, it->residentMiB);
  const double growthKiB = (samples.back().residentMiB - warm->residentMiB) * 1024;
  const double recordingKiB = (samples.back().recordingMiB - warm->recordingMiB) * 1024;
  std::printf("soak: %.0f s of game time in %.0f s, %lld revives in %lld race(s); resident memory after the %.0f s "
              "warm-up %.2f MiB, at the end %.2f MiB, peak %.2f MiB (at start %.2f MiB): growth %.0f KiB, of which "
              "the race's recording %.0f KiB, the rest %.0f KiB\n",
              played, wall, static_cast<long long>(revives), static_cast<long long>(races), warmUp, warm->residentMiB,
              samples.back().residentMiB, peak, samples.front().residentMiB, growthKiB, recordingKiB,
              growthKiB - recordingKiB);
  std::filesystem::remove_all(dir);
  return growthKiB - recordingKiB < 1024 ? 0 : 1;
}
