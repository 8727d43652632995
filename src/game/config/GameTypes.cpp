/*
 * Turns the game's enum codes into the names the game writes, or into the decimal code when a
 * value has no name. Each EnumName overload maps its codes in a switch and hands the result, or
 * null, to orNumber. LocksConfig builds its JSON keys from the names of modes, directions,
 * sceneries and weathers, so those strings must match the lock file letter for letter.
 */
#include "game/config/GameTypes.h"

namespace vq {
namespace {
// A null name means that no case matched: code 7 as a WeatherMode gives "7".
std::string orNumber(const char* name, int code) { return name ? std::string(name) : std::to_string(code); }
}  // namespace

std::string EnumName(SinglePlayMode v) {
  const char* n = nullptr;
  // Without a default branch n stays null for an unlisted code, and a compiler that checks enum
  // switches can point out a member added without a name.
  switch (v) {
    case SinglePlayMode::CAREER: n = "CAREER"; break;
    case SinglePlayMode::ENDLESS: n = "ENDLESS"; break;
    case SinglePlayMode::TIME: n = "TIME"; break;
    case SinglePlayMode::DISTANCE: n = "DISTANCE"; break;
    case SinglePlayMode::XPEED: n = "XPEED"; break;
    case SinglePlayMode::MARATHON: n = "MARATHON"; break;
    case SinglePlayMode::FREE: n = "FREE"; break;
  }
  return orNumber(n, Code(v));
}

// These are the keys directly under "SingleModeLocks"; a name the file lacks makes that
// direction's limits read as 0.
std::string EnumName(WayDireMode v) {
  const char* n = nullptr;
  switch (v) {
    case WayDireMode::ONE: n = "ONE"; break;
    case WayDireMode::TWO: n = "TWO"; break;
    case WayDireMode::REVERSE: n = "REVERSE"; break;
  }
  return orNumber(n, Code(v));
}

std::string EnumName(PlaySceneType v) {
  const char* n = nullptr;
  switch (v) {
    case PlaySceneType::Forest: n = "Forest"; break;
    case PlaySceneType::Desert: n = "Desert"; break;
    case PlaySceneType::City: n = "City"; break;
    case PlaySceneType::Mountain: n = "Mountain"; break;
    case PlaySceneType::Seashore: n = "Seashore"; break;
  }
  return orNumber(n, Code(v));
}

std::string EnumName(WeatherMode v) {
  const char* n = nullptr;
  switch (v) {
    case WeatherMode::NOON: n = "NOON"; break;
    case WeatherMode::SUNSET: n = "SUNSET"; break;
    case WeatherMode::NIGHT: n = "NIGHT"; break;
    case WeatherMode::FOGGY: n = "FOGGY"; break;
    case WeatherMode::RAINY: n = "RAINY"; break;
    case WeatherMode::SNOWY: n = "SNOWY"; break;
  }
  return orNumber(n, Code(v));
}

// The codes jump from 2 to 9, so 3 gives "3".
std::string EnumName(MoneyType v) {
  const char* n = nullptr;
  switch (v) {
    case MoneyType::NONE: n = "NONE"; break;
    case MoneyType::GEM: n = "GEM"; break;
    case MoneyType::COIN: n = "COIN"; break;
    case MoneyType::ITEM: n = "ITEM"; break;
  }
  return orNumber(n, Code(v));
}

std::string EnumName(BikeUpgradeType v) {
  const char* n = nullptr;
  switch (v) {
    // The spelling is that of the enum member; the JSON key of this attribute is a separate text,
    // "acce", from BikeConfig::UpgradeType2Str.
    case BikeUpgradeType::ACCELERATOIN: n = "ACCELERATOIN"; break;
    case BikeUpgradeType::MAX_SPEED: n = "MAX_SPEED"; break;
    case BikeUpgradeType::HANDLING: n = "HANDLING"; break;
    case BikeUpgradeType::BRAKE: n = "BRAKE"; break;
    case BikeUpgradeType::NITRO: n = "NITRO"; break;
  }
  return orNumber(n, Code(v));
}

std::string EnumName(BikeDressType v) {
  const char* n = nullptr;
  switch (v) {
    case BikeDressType::NONE: n = "NONE"; break;
    case BikeDressType::COLOR: n = "COLOR"; break;
    case BikeDressType::WHEEL_COLOR: n = "WHEEL_COLOR"; break;
    case BikeDressType::DECAL: n = "DECAL"; break;
  }
  return orNumber(n, Code(v));
}

std::string EnumName(BikeDecalPosType v) {
  const char* n = nullptr;
  switch (v) {
    // The one name here that differs from its member, NULL_POS.
    case BikeDecalPosType::NULL_POS: n = "NULL"; break;
    case BikeDecalPosType::HEAD: n = "HEAD"; break;
    case BikeDecalPosType::FACE: n = "FACE"; break;
    case BikeDecalPosType::EYE: n = "EYE"; break;
    case BikeDecalPosType::NOSE: n = "NOSE"; break;
    case BikeDecalPosType::MOUSE: n = "MOUSE"; break;
    case BikeDecalPosType::EAR: n = "EAR"; break;
    case BikeDecalPosType::CHEST: n = "CHEST"; break;
    case BikeDecalPosType::HIP: n = "HIP"; break;
    case BikeDecalPosType::LEG: n = "LEG"; break;
    case BikeDecalPosType::TAIL: n = "TAIL"; break;
  }
  return orNumber(n, Code(v));
}

}  // namespace vq
