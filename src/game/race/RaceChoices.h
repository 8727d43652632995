// What a race is raced with: mode, traffic, scenery, weather, bike and rider. The home scene stores
// them in the preferences; a replay carries its own, so watching one leaves the player's choices alone.
#pragma once

namespace vq {

struct RaceChoices {
  int mode = 9901;  // SinglePlayMode
  int way = 1;      // WayDireMode
  int scene = 1;    // PlaySceneType
  int weather = 1;  // WeatherMode
  int bike = 1;
  int racer = 1;

  /// The choices as the preference store holds them, with the same defaults as the race reads.
  static RaceChoices FromPrefs();
  bool operator==(const RaceChoices&) const = default;
};

}  // namespace vq
