#include <chrono>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"
#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "platform/core/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace {

/// Writes changed preferences once at the end of each frame.
class PrefsFlush : public vq::EngineModule {
 public:
  void EndFrame() override { vq::Prefs::Save(); }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace vq;
  app::AppOptions opt;
  CLI::App cli{"Velquora — a motorbike traffic racer"};
  app::AddOptions(cli, opt);
  CLI11_PARSE(cli, argc, argv);

  const std::string dataDir = opt.dataDir.empty() ? Application::DefaultDataPath() : opt.dataDir;
  Log::Init(dataDir, opt.logLevel);
  Engine engine;
  Application::SetPersistentDataPath(dataDir);
  Application::SetHeadless(opt.headless);
  Prefs::Open(dataDir);
  if (!opt.backend.empty() && !RacingGameConfig::SetHomeUrl(opt.backend)) return 2;
  uint64_t seed = opt.seed ? *opt.seed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine.random().Seed(seed);
  Log::info("Velquora {} starting: scene {}, seed {}{}", Application::version(), opt.scene, seed,
            opt.headless ? ", headless" : "");

  PrefsFlush prefsFlush;
  engine.AddModule(&prefsFlush);
  content::RegisterScenes(engine);
  if (!engine.HasScene(opt.scene)) {
    Log::error("No scene named {}", opt.scene);
    return 2;
  }
  engine.LoadScene(opt.scene);

  using clock = std::chrono::steady_clock;
  const auto frameBudget = std::chrono::microseconds(16667);
  auto last = clock::now();
  for (int frame = 0; !engine.quitRequested() && (opt.frames < 0 || frame < opt.frames); ++frame) {
    float dt;
    if (opt.fixedDt > 0) {
      dt = static_cast<float>(opt.fixedDt);
    } else {
      auto now = clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine.Step(dt);
    if (opt.fixedDt <= 0) std::this_thread::sleep_until(last + frameBudget);
  }
  Prefs::Save();
  Log::info("Velquora stopped after {} frames", Time::frameCount());
  return 0;
}
