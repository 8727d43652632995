// The race settings chosen in the home scene, as stored in the preference store.
#pragma once
#include <string>

namespace vq {

enum class SinglePlayMode {
  CAREER = 99,
  ENDLESS = 9901,
  TIME = 9902,
  DISTANCE = 9903,
  XPEED = 9904,
  MARATHON = 9905,
  FREE = 9908,
};

enum class WayDireMode { ONE = 1, TWO = 2, REVERSE = 3 };

enum class PlaySceneType { Forest = 1, Desert = 2, City = 3, Mountain = 4, Seashore = 5 };

enum class WeatherMode { NOON = 1, SUNSET = 2, NIGHT = 3, FOGGY = 4, RAINY = 5, SNOWY = 6 };

/// The enumerator name of a mode ("ENDLESS"); the number in decimal for a value outside the list.
std::string SinglePlayModeName(SinglePlayMode mode);
/// FOGGY, RAINY and SNOWY are dressed as SUNSET; the others as themselves.
WeatherMode DressedWeather(WeatherMode weather);

}  // namespace vq
