#include <chrono>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"
#include "content/audio/GameClips.h"
#include "game/race/autopilot/AutoplaySettings.h"
#include "content/scenes/Scenes.h"
#include "content/bike/BikeInput.h"
#include "content/bike/BikeTemplates.h"
#include "game/config/RacingGameConfig.h"
#include "platform/core/Engine.h"
#include "platform/input/InputService.h"
#include "platform/services/Application.h"
#include "platform/services/Http.h"
#include "platform/services/DataDirLock.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/window/GameLoop.h"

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

  AutoplaySettings::FromOptions(opt.autoplay, opt.autoplayStyle, opt.revive, opt.raceSeconds);
  // The autopilot rides races: without a scene named, start in one.
  if (opt.autoplay && opt.scene == content::BOOT_SCENE) opt.scene = content::SINGLE_PLAY_SCENE;
  const std::string dataDir = opt.dataDir.empty() ? Application::DefaultDataPath() : opt.dataDir;
  if (!DataDirLock::AcquireOrExplain(dataDir)) return 4;
  Log::Init(dataDir, opt.logLevel);
  Engine engine;
  Application::SetPersistentDataPath(dataDir);
  Application::SetHeadless(opt.headless);
  Prefs::Open(dataDir);
  app::WriteRaceChoices(opt);
  if (!opt.openedFromNotification.empty()) LocalNotifications::SetOpenedFromNotification(opt.openedFromNotification);
  if (!opt.backend.empty() && !RacingGameConfig::SetHomeUrl(opt.backend)) return 2;
  if (!opt.backendCa.empty()) {
    HttpSettings http = Http::Settings();
    http.caFile = opt.backendCa;
    Http::Configure(http);
  }
  uint64_t seed = opt.seed ? *opt.seed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine.random().Seed(seed);
  Log::info("Velquora {} starting: scene {}, seed {}{}", Application::version(), opt.scene, seed,
            opt.headless ? ", headless" : "");

  InputService::SetDefaultTiltEmulation(ParseTiltEmulation(opt.tilt).value_or(TiltEmulation::None));
  content::RegisterGameClips();
  PrefsFlush prefsFlush;
  engine.AddModule(&prefsFlush);
  content::RegisterScenes(engine);
  content::RegisterBikeTemplates();
  content::RegisterBikeScenes(engine);
  if (content::IsBikeDemo(opt.bikeDemo)) content::InstallBikeDemo(engine, opt.bikeDemo);
  if (!engine.HasScene(opt.scene)) {
    Log::error("No scene named {}", opt.scene);
    return 2;
  }
  GameLoop loop(engine);
  LoopOptions lo;
  lo.headless = opt.headless;
  lo.width = opt.width;
  lo.height = opt.height;
  lo.frames = opt.frames;
  lo.fixedDt = opt.fixedDt;
  lo.maxFps = opt.maxFps;
  lo.screenshot = opt.screenshot;
  if (!loop.Open(lo)) return 3;
  engine.LoadScene(opt.scene);
  const int code = loop.Run();
  engine.NotifyQuit();
  Prefs::Save();
  Log::info("Velquora stopped after {} frames", Time::frameCount());
  return code;
}
