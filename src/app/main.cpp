/*
 * Turns the command line into a running game: it parses the options, prepares the process-wide
 * services, opens the window and hands control to the game loop. The order matters, since the data
 * folder is locked before the log and preferences use it, and scenes are registered before one is
 * looked up or loaded. A replay run takes a side path: LoadReplay fetches and decodes the
 * recording, and ReplayStage plays it in place of the named scene. Exit codes tell the failures
 * apart: 2 for a refused backend address or unknown scene, 3 for the window, 4 for the folder
 * lock, 6 for an unusable replay, 7 for one that played out differently.
 */
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"
#include "content/audio/GameClips.h"
#include "game/race/autopilot/AutoplaySettings.h"
#include "content/scenes/Scenes.h"
#include "content/ui/SpritesAhead.h"
#include "content/bike/BikeInput.h"
#include "content/bike/BikeTemplates.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataLevelsTry.h"
#include "game/data/DataReplays.h"
#include "game/race/replay/RacePlayback.h"
#include "game/race/replay/ReplayCodec.h"
#include "game/race/replay/ReplayStage.h"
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

/// The replay the command line names: a stored attempt's or a file's text, decoded for this build.
/// Exits are told apart: none (and a line saying why) when it cannot be played.
std::shared_ptr<vq::RaceReplay> LoadReplay(const vq::app::AppOptions& opt) {
  using namespace vq;
  std::string text;
  std::string what;
  if (opt.replayId) {
    what = "attempt " + std::to_string(*opt.replayId);
    DBController::getInstance()->initTables();
    // The kept replays are asked first; the attempt's own row is read only when they have no entry
    // for this id.
    if (auto kept = DataReplays::getInstance()->Get(*opt.replayId)) text = kept->replay;
    else if (auto row = DataLevelsTry::getInstance()->ReplayOf(*opt.replayId)) text = *row;
    else {
      Log::error("Replay of {}: there is no such attempt", what);
      return nullptr;
    }
    if (text.empty()) {
      Log::error("Replay of {}: the attempt has no replay (it did not end)", what);
      return nullptr;
    }
  } else {
    what = opt.replayFile;
    std::ifstream in(opt.replayFile, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // Line ends and spaces at the end of the file are cut below, so "abc\r\n" is decoded as "abc".
    text = all.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  }
  auto decoded = ReplayCodec::Decode(text, Application::buildId());
  if (!decoded.replay) {
    Log::error("Replay of {} refused: {}", what, decoded.error);
    return nullptr;
  }
  return std::make_shared<RaceReplay>(std::move(*decoded.replay));
}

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
  // On a parse error or a help request this macro returns from main with CLI11's own exit code,
  // before the data folder is touched.
  CLI11_PARSE(cli, argc, argv);

  AutoplaySettings::FromOptions(opt.autoplay, opt.autoplayStyle, opt.revive, opt.raceSeconds);
  // The autopilot rides races: without a scene named, start in one.
  if (opt.autoplay && opt.scene == content::BOOT_SCENE) opt.scene = content::SINGLE_PLAY_SCENE;
  const std::string dataDir = opt.dataDir.empty() ? Application::DefaultDataPath() : opt.dataDir;
  if (!DataDirLock::AcquireOrExplain(dataDir)) return 4;
  Log::Init(dataDir, opt.logLevel);
  Engine engine;
  // The sounds, and the home screen's pictures, are made on other cores while this thread opens the
  // window (once the engine has set up the heap the workers share).
  content::SynthesizeGameClipsAhead();
  // Tests whether an id was given, not its value, so attempt 0 also counts as a replay.
  const bool replaying = opt.replayId || !opt.replayFile.empty();
  if (!replaying && (opt.scene == content::BOOT_SCENE || opt.scene == content::HOME_SCENE)) content::PaintSpritesAhead();
  Application::SetPersistentDataPath(dataDir);
  Application::SetHeadless(opt.headless);
  Prefs::Open(dataDir);
  // Needs the preference store opened just above, and has to come before the first scene reads its
  // choices from there.
  app::WriteRaceChoices(opt);
  if (!opt.openedFromNotification.empty()) LocalNotifications::SetOpenedFromNotification(opt.openedFromNotification);
  if (!opt.backend.empty() && !RacingGameConfig::SetHomeUrl(opt.backend)) return 2;
  if (!opt.backendCa.empty()) {
    // The current settings are read, changed and put back, so that the other HTTP settings keep
    // their values.
    HttpSettings http = Http::Settings();
    http.caFile = opt.backendCa;
    Http::Configure(http);
  }
  // A given seed of 0 is used as it is, because the optional is tested and not the number. The
  // seed is logged below, so a run can be started again with the same one.
  uint64_t seed = opt.seed ? *opt.seed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine.random().Seed(seed);
  Log::info("Velquora {} starting: scene {}, seed {}{}", Application::version(), opt.scene, seed,
            opt.headless ? ", headless" : "");

  InputService::SetDefaultTiltEmulation(ParseTiltEmulation(opt.tilt).value_or(TiltEmulation::None));
  // The engine is given a pointer to this local, so it must stay alive for as long as the loop
  // runs.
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
  std::shared_ptr<RaceReplay> replay;
  if (replaying) {
    // Decoded before the window opens, so a replay that cannot be played ends the run without
    // showing one.
    replay = LoadReplay(opt);
    if (!replay) return 6;
  }
  if (!loop.Open(lo)) return 3;
  // May wait for the worker threads that still compute sounds. It comes before the first scene so
  // that the clips can be found by name there.
  content::RegisterGameClips();
  if (replay) {
    ReplayStage& stage = engine.service<ReplayStage>();
    stage.returnScene.clear();
    stage.Watch(replay, content::REPLAY_SCENE, false);
    if (auto* playback = FindObjectOfType<RacePlayback>()) playback->SetSpeed(static_cast<float>(opt.replaySpeed));
  } else {
    engine.LoadScene(opt.scene);
  }
  int code = loop.Run();
  engine.NotifyQuit();
  // A replay that did not play out as recorded is a failed run.
  if (replay && code == 0) {
    const ReplayStage& stage = engine.service<ReplayStage>();
    // A missing check fails the run as well as a differing one; a nonzero code from the loop is
    // kept instead.
    if (!stage.lastCheck || !stage.lastCheck->same) code = 7;
  }
  // Preferences changed while NotifyQuit runs come after the last end of frame, so PrefsFlush no
  // longer writes them.
  Prefs::Save();
  Log::info("Velquora stopped after {} frames", Time::frameCount());
  return code;
}
