/*
 * Declares the program's command line on a CLI11 parser and carries the chosen race settings over
 * into the preferences. AddOptions binds each option to a member of AppOptions, which CLI11 fills
 * while parsing; the checks attached to the options turn a bad value into an error message.
 * WriteRaceChoices belongs after parsing, because it reads those members and saves the ones that
 * were given. The two validators at the top cover number ranges for which CLI11's own checks do
 * not serve.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "game/ui/SettingController.h"
#include "platform/services/Prefs.h"

namespace vq::app {
namespace {

// CLI11's own number checks let NaN through (every comparison with it is false) and print their bounds
// in full, 309 digits for the largest double; these take only finite numbers and say the range briefly.
CLI::Validator NumberFrom(double lo, double hi, const std::string& range) {
  // CLI11 takes an empty string as success and any other text as the error message. The bounds and
  // the range text are captured by value because the validator is used long after this function
  // has returned.
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so the end pointer must reach the end
        // of the text: "1.5s" is refused. Empty text needs its own test, as its end pointer would
        // match too. isfinite keeps out "nan" and "inf", which strtod accepts.
        const bool number = !text.empty() && end == text.c_str() + text.size() && std::isfinite(v);
        return number && v >= lo && v <= hi ? std::string() : "must be " + range + ", not " + text;
      },
      "", "bounded number");
}

CLI::Validator FrameCount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        char* end = nullptr;
        // On overflow strtoll returns the nearest limit and reports it through errno alone. It
        // does not reset errno on success, so an old value would make a good number look wrong.
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        const bool whole = !text.empty() && end == text.c_str() + text.size() && errno == 0;
        // The upper bound is the largest int, so a number that passes here also fits an int.
        return whole && v >= -1 && v <= std::numeric_limits<int>::max()
                   ? std::string()
                   : "must be a number of frames from 0 to 2147483647, or -1 to run until the game quits, not " + text;
      },
      "", "frame count");
}

}  // namespace

// The options hold references to the members of o, so o must outlive the parsing.
// capture_default_str copies a member's value at the moment of the call, so defaults have to be in
// place before this function runs if the help text is to show them.
void AddOptions(CLI::App& cli, AppOptions& o) {
  cli.add_flag("--headless", o.headless, "Run without a window or sound (null renderer and audio)");
  cli.add_option("--scene", o.scene, "Scene to start in")->capture_default_str();
  cli.add_option("--frames", o.frames, "Run this many frames, then quit (-1: until the game quits)")
      ->check(FrameCount());
  cli.add_option("--fixed-dt", o.fixedDt, "Advance game and real time by exactly this many seconds a frame")
      ->check(NumberFrom(0.0001, 1, "a number of seconds from 0.0001 to 1"));
  // PositiveNumber refuses 0, so "no limit" is expressed by leaving the option out.
  cli.add_option("--max-fps", o.maxFps, "At most this many frames a second of real time, also with --fixed-dt")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", o.seed, "Seed of the game's random source (default: the clock)");
  cli.add_option("--data-dir", o.dataDir, "Directory for the database, preferences and log");
  // The match is case-sensitive: "Debug" is refused, unlike the race choices below, which ignore
  // case.
  cli.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 16384))->capture_default_str();
  cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 16384))->capture_default_str();
  cli.add_option("--screenshot", o.screenshot, "Write the last rendered frame to this PNG file");
  cli.add_option("--backend", o.backend, "Base address of the backend service (also $VELQUORA_BACKEND)");
  // The file must exist when the command line is parsed, so a wrong path is reported at once and
  // not at the first connection.
  cli.add_option("--backend-ca", o.backendCa, "PEM file of the certificate authorities the backend's certificate may "
                                              "come from (default: the system's)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--autoplay", o.autoplay, "Let the autopilot ride the race like a player");
  cli.add_option("--autoplay-style", o.autoplayStyle, "risky (hunts near misses) or careful (avoids every crash)")
      ->check(CLI::IsMember({"risky", "careful"}))
      ->capture_default_str();
  cli.add_option("--revive", o.revive, "The autopilot's revive after a crash: gems, ad or never")
      ->check(CLI::IsMember({"gems", "ad", "never"}))
      ->capture_default_str();
  cli.add_option("--race-seconds", o.raceSeconds, "The autopilot leaves the race after this many seconds of race time")
      ->check(NumberFrom(0.01, 1e6, "a number of seconds from 0.01 to 1000000"));
  cli.add_option("--bike-demo", o.bikeDemo, "Ride the race scripted to show the bike: chase0, chase1, eye, tank, nitro, scrape, nearmiss or skid");
  cli.add_option("--tilt", o.tilt, "Tilt steering without a sensor: none, keys (arrows lean the phone) or mouse")
      ->check(CLI::IsMember({"none", "keys", "mouse"}))
      ->capture_default_str();
  // The option is kept in a variable so that --replay-file can name it in excludes. Giving both is
  // a parse error, because just one replay can be played.
  auto* replay = cli.add_option("--replay", o.replayId, "Play the stored replay of this attempt (its local id)")
                     ->check(CLI::PositiveNumber)
                     ->option_text("ATTEMPT_ID");
  cli.add_option("--replay-file", o.replayFile, "Play the replay text in this file")
      ->check(CLI::ExistingFile)
      ->excludes(replay);
  // The values are compared as numbers, so "1.0" is accepted as well as "1", but a speed between
  // the listed ones, such as 3, is not.
  cli.add_option("--replay-speed", o.replaySpeed, "The replay's speed to start with: 0.5, 1, 2 or 4")
      ->check(CLI::IsMember({0.5, 1.0, 2.0, 4.0}))
      ->capture_default_str();
  cli.add_option("--opened-from-notification", o.openedFromNotification,
                 "Start as if the player had tapped the game's notification with this title");
  // Names or codes, for example --mode marathon or --mode 9905.
  const std::map<std::string, int> modes = {{"endless", 9901}, {"time", 9902}, {"distance", 9903},
                                            {"marathon", 9905}, {"free", 9908}, {"career", 99}, {"xpeed", 9904}};
  const std::map<std::string, int> ways = {{"one", 1}, {"two", 2}, {"reverse", 3}};
  const std::map<std::string, int> sceneries = {{"forest", 1}, {"desert", 2}, {"city", 3}, {"mountain", 4},
                                                {"seashore", 5}};
  const std::map<std::string, int> weathers = {{"noon", 1}, {"sunset", 2}, {"night", 3},
                                               {"foggy", 4}, {"rainy", 5}, {"snowy", 6}};
  // Adds an option that stores an int code but takes a name or that code. The table is copied and
  // each code added as text, so both "marathon" and "9905" lead to 9905, and "Marathon" does too
  // because case is ignored. Anything else is a parse error. The helper captures cli by reference
  // and is used just within this function.
  auto choice = [&](const char* name, int& field, const std::map<std::string, int>& names, const char* help) {
    std::map<std::string, int> both = names;
    for (const auto& [k, v] : names) both.emplace(std::to_string(v), v);
    cli.add_option(name, field, help)->transform(CLI::CheckedTransformer(both, CLI::ignore_case))->option_text("NAME|CODE");
  };
  // 0 is a real quality level here, so it cannot also mean "not given"; WriteRaceChoices relies on
  // a negative value for that.
  cli.add_option("--quality", o.quality, "Graphics quality from 0 (fastest) to 5 (best), kept as the setting")
      ->check(CLI::Range(0, 5));
  choice("--mode", o.raceMode, modes, "Race mode: endless, time, distance, marathon or free");
  choice("--way", o.raceWay, ways, "Traffic direction: one, two or reverse");
  choice("--scenery", o.raceScenery, sceneries, "Scenery: forest, desert, city, mountain or seashore");
  choice("--weather", o.raceWeather, weathers, "Weather: noon, sunset, night, foggy, rainy or snowy");
}

// Saves the given race choices under their preference keys and leaves the other preferences as
// they were. For example, with --weather night as the one choice, 3 is written to
// last_select_weather and the stored mode, way and scenery stay. A zero can mean "not given"
// because none of the codes in the tables above is 0; a new code of 0 would be silently ignored
// here.
void WriteRaceChoices(const AppOptions& o) {
  if (o.raceMode) Prefs::SetInt("single_play_mode", o.raceMode);
  if (o.raceWay) Prefs::SetInt("single_way_mode", o.raceWay);
  if (o.raceScenery) Prefs::SetInt("single_play_scene", o.raceScenery);
  if (o.raceWeather) Prefs::SetInt("last_select_weather", o.raceWeather);
  // The test is for zero or more, unlike the lines above, so that --quality 0 is saved as the
  // fastest level.
  if (o.quality >= 0) Prefs::SetInt(SettingController::GRAPHIC_QUALITY_KEY, o.quality);
}

}  // namespace vq::app
