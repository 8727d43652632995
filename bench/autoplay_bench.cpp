// Headless autopilot races of 60 s of race time per mode at a fixed step of 1/60 s, each in its own
// process: wall time, per-frame cost (median and 99th percentile) and peak memory.
// Usage: autoplay_bench [seconds] [style]   (defaults: 60 careful)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/race/autopilot/AutoplaySettings.h"
#include "platform/core/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/window/GameLoop.h"

namespace {

using namespace vq;
using clock_type = std::chrono::steady_clock;

/// One race in this process; prints "frames wall_s median_us p99_us".
int RunOne(int mode, float seconds, const std::string& style, const std::string& dir) {
  Log::Init(dir, "off");
  Engine engine;
  Application::SetPersistentDataPath(dir);
  Application::SetHeadless(true);
  Prefs::Open(dir);
  Prefs::SetInt("single_play_mode", mode);
  engine.random().Seed(11);
  AutoplaySettings::FromOptions(true, style, "never", seconds);
  content::RegisterGameClips();
  content::RegisterBikeTemplates();
  content::RegisterScenes(engine);
  GameLoop loop(engine);
  LoopOptions lo;
  lo.headless = true;
  lo.fixedDt = 1.0 / 60.0;
  if (!loop.Open(lo)) {
    std::fprintf(stderr, "no loop\n");
    return 3;
  }
  engine.LoadScene("SinglePlay");
  std::vector<double> us;
  const auto start = clock_type::now();
  const float dt = 0.0166667f;
  // A race that ends by itself (time mode) or by the autopilot's exit stops the loop; a cap keeps a
  // stuck race from running forever.
  const int cap = static_cast<int>(seconds * 60 * 3) + 600;
  for (int f = 0; f < cap && !engine.quitRequested(); ++f) {
    const auto t0 = clock_type::now();
    engine.Step(dt);
    us.push_back(std::chrono::duration<double, std::micro>(clock_type::now() - t0).count());
  }
  const double wall = std::chrono::duration<double>(clock_type::now() - start).count();
  std::vector<double> sorted = us;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  std::printf("%zu %.3f %.1f %.1f\n", us.size(), wall, median, p99);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const float seconds = argc > 1 ? std::strtof(argv[1], nullptr) : 60.0f;
  const std::string style = argc > 2 ? argv[2] : "careful";
  if (argc > 3) return RunOne(std::atoi(argv[3]), seconds, style, std::filesystem::temp_directory_path() / "velquora-bench-one");
  const std::pair<const char*, int> modes[] = {
      {"endless", 9901}, {"time", 9902}, {"distance", 9903}, {"marathon", 9905}, {"free", 9908}};
  std::printf("%-9s %7s %8s %10s %10s %9s\n", "mode", "frames", "wall_s", "median_us", "p99_us", "peak_MiB");
  for (auto [name, code] : modes) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("velquora-bench-" + std::to_string(getpid()) +
                                                                      "-" + name)).string();
    std::filesystem::create_directories(dir);
    int fds[2];
    if (pipe(fds) != 0) return 1;
    std::fflush(stdout);  // the child must not inherit unwritten output
    const pid_t child = fork();
    if (child == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      const int rc = RunOne(code, seconds, style, dir);
      std::fflush(stdout);
      std::_Exit(rc);
    }
    close(fds[1]);
    char buf[256] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    rusage ru{};
    wait4(child, &status, 0, &ru);
    size_t frames = 0;
    double wall = 0, median = 0, p99 = 0;
    if (n > 0) std::sscanf(buf, "%zu %lf %lf %lf", &frames, &wall, &median, &p99);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::printf("%-9s the race process failed (status %d)\n", name, status);
    else
      std::printf("%-9s %7zu %8.2f %10.1f %10.1f %9.1f\n", name, frames, wall, median, p99, static_cast<double>(ru.ru_maxrss) / 1024.0);
    std::filesystem::remove_all(dir);
  }
  return 0;
}
