// The game's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace vq::app {

struct AppOptions {
  bool headless = false;
  std::string scene = "Boot";
  int frames = -1;          // run this many frames then quit; -1 runs until quit
  double fixedDt = 0;       // > 0: every frame advances game and real time by exactly this much
  int maxFps = 0;           // > 0: at most this many frames a wall-clock second, also with --fixed-dt
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string logLevel = "info";
  int width = 1280;
  int height = 720;
  std::string screenshot;   // PNG of the last rendered frame
  std::string backend;      // base address of the backend service; empty keeps the built-in one
  std::string backendCa;    // PEM file of the authorities that may vouch for the backend; empty: the system's
  bool autoplay = false;    // the autopilot rides the race
  std::string autoplayStyle = "risky";
  std::string revive = "never";  // the autopilot's answer to the revive panel: gems, ad or never
  double raceSeconds = -1;  // > 0: the autopilot leaves through the pause menu after this much race time
  std::string bikeDemo;      // a scripted ride that shows the bike off (see --bike-demo)
  std::string tilt = "none";  // where a desktop's tilt comes from: none (sensor or nothing), keys, mouse
  std::optional<int64_t> replayId;  // plays the stored replay of this attempt
  std::string replayFile;           // plays the replay text in this file (a copy of a row's replay)
  double replaySpeed = 1;           // the viewer's speed to start with: 0.5, 1, 2 or 4
  std::string openedFromNotification;  // the title of the notification whose tap started the game
  // Race choices written to the preference store before the first scene (codes; 0 keeps the stored one).
  int raceMode = 0;
  int raceWay = 0;
  int raceScenery = 0;
  int raceWeather = 0;
  int quality = -1;  // graphics quality 0..5 stored as the settings screen would; -1 keeps the stored one
};

void AddOptions(CLI::App& cli, AppOptions& o);
/// Stores the race choices and quality given on the command line, as the home scene's screens would.
void WriteRaceChoices(const AppOptions& o);

}  // namespace vq::app
