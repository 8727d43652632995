#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

namespace vq::app {

void AddOptions(CLI::App& cli, AppOptions& o) {
  cli.add_flag("--headless", o.headless, "Run without a window or sound (null renderer and audio)");
  cli.add_option("--scene", o.scene, "Scene to start in")->capture_default_str();
  cli.add_option("--frames", o.frames, "Run this many frames, then quit");
  cli.add_option("--fixed-dt", o.fixedDt, "Advance game and real time by exactly this many seconds a frame")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", o.seed, "Seed of the game's random source (default: the clock)");
  cli.add_option("--data-dir", o.dataDir, "Directory for the database, preferences and log");
  cli.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 16384))->capture_default_str();
  cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 16384))->capture_default_str();
  cli.add_option("--screenshot", o.screenshot, "Write the last rendered frame to this PNG file");
  cli.add_option("--backend", o.backend, "Base address of the backend service (also $VELQUORA_BACKEND)");
  cli.add_flag("--autoplay", o.autoplay, "Let the autopilot ride the race like a player");
  cli.add_option("--autoplay-style", o.autoplayStyle, "risky (hunts near misses) or careful (avoids every crash)")
      ->check(CLI::IsMember({"risky", "careful"}))
      ->capture_default_str();
  cli.add_option("--revive", o.revive, "The autopilot's revive after a crash: gems, ad or never")
      ->check(CLI::IsMember({"gems", "ad", "never"}))
      ->capture_default_str();
  cli.add_option("--race-seconds", o.raceSeconds, "The autopilot leaves the race after this many seconds of race time")
      ->check(CLI::PositiveNumber);
}

}  // namespace vq::app
