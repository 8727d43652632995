/*
 * Keeps one process-wide set of autopilot choices and converts its style and revive options
 * between words and enum values. FromOptions overwrites that shared set, so it must run before the
 * race reads it.
 */
#include "game/race/autopilot/AutoplaySettings.h"

namespace vq {

AutoplaySettings& AutoplaySettings::getInstance() {
  static AutoplaySettings settings;
  return settings;
}

void AutoplaySettings::FromOptions(bool enabled, const std::string& style, const std::string& revive,
                                   double raceSeconds) {
  AutoplaySettings& s = getInstance();
  s.enabled = enabled;
  // The parser's result is ignored: an unknown word leaves the field as it was, which is Risky if
  // nothing set it before.
  ParseStyle(style, s.style);
  ParseRevive(revive, s.revive);
  s.raceSeconds = static_cast<float>(raceSeconds);
}

bool AutoplaySettings::ParseStyle(const std::string& s, AutoplayStyle& out) {
  if (s == "risky") out = AutoplayStyle::Risky;
  else if (s == "careful") out = AutoplayStyle::Careful;
  else return false;
  return true;
}

// Writes out only on a match, so callers can preload it with a fallback.
bool AutoplaySettings::ParseRevive(const std::string& s, AutoplayRevive& out) {
  if (s == "never") out = AutoplayRevive::Never;
  else if (s == "gems") out = AutoplayRevive::Gems;
  else if (s == "ad") out = AutoplayRevive::Ad;
  else return false;
  return true;
}

const char* AutoplaySettings::Name(AutoplayStyle s) { return s == AutoplayStyle::Risky ? "risky" : "careful"; }

const char* AutoplaySettings::Name(AutoplayRevive r) {
  switch (r) {
    case AutoplayRevive::Gems: return "gems";
    case AutoplayRevive::Ad: return "ad";
    default: return "never";
  }
}

}  // namespace vq
