/*
 * Turns race settings into derived values: a mode into its text name, and a weather into the one
 * its scene is dressed as.
 */
#include "game/race/RaceTypes.h"

namespace vq {

std::string SinglePlayModeName(SinglePlayMode mode) {
  switch (mode) {
    case SinglePlayMode::CAREER: return "CAREER";
    case SinglePlayMode::ENDLESS: return "ENDLESS";
    case SinglePlayMode::TIME: return "TIME";
    case SinglePlayMode::DISTANCE: return "DISTANCE";
    case SinglePlayMode::XPEED: return "XPEED";
    case SinglePlayMode::MARATHON: return "MARATHON";
    case SinglePlayMode::FREE: return "FREE";
  }
  // Reached only when no case matched, so a stored 9906 gives "9906" instead of an empty name.
  return std::to_string(static_cast<int>(mode));
}

WeatherMode DressedWeather(WeatherMode weather) {
  switch (weather) {
    case WeatherMode::FOGGY:
    case WeatherMode::RAINY:
    case WeatherMode::SNOWY: return WeatherMode::SUNSET;
    default: return weather;
  }
}

}  // namespace vq
