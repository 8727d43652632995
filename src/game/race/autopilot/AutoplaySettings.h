// The command line's autopilot choices, set once at start-up and read by the race scene.
#pragma once
#include <string>

namespace vq {

enum class AutoplayStyle { Risky, Careful };
enum class AutoplayRevive { Never, Gems, Ad };

struct AutoplaySettings {
  bool enabled = false;
  AutoplayStyle style = AutoplayStyle::Risky;
  AutoplayRevive revive = AutoplayRevive::Never;
  float raceSeconds = -1;  // > 0: leave through the pause menu's exit after this much race time

  /// The process's settings (defaults until the command line sets them).
  static AutoplaySettings& getInstance();
  /// Sets the process's settings from the command line's words (checked there).
  static void FromOptions(bool enabled, const std::string& style, const std::string& revive, double raceSeconds);
  /// "risky" / "careful"; false for anything else.
  static bool ParseStyle(const std::string& s, AutoplayStyle& out);
  /// "gems" / "ad" / "never"; false for anything else.
  static bool ParseRevive(const std::string& s, AutoplayRevive& out);
  static const char* Name(AutoplayStyle s);
  static const char* Name(AutoplayRevive r);
};

}  // namespace vq
