// The game's shared codes: race modes, traffic directions, sceneries, weathers, currencies, upgrade and
// customisation kinds. The numbers are stored in the database and sent to the backend, so they never change.
#pragma once
#include <array>
#include <string>

namespace vq {

enum class SinglePlayMode : int { CAREER = 99, ENDLESS = 9901, TIME = 9902, DISTANCE = 9903, XPEED = 9904, MARATHON = 9905, FREE = 9908 };
enum class WayDireMode : int { ONE = 1, TWO = 2, REVERSE = 3 };
enum class PlaySceneType : int { Forest = 1, Desert = 2, City = 3, Mountain = 4, Seashore = 5 };
enum class WeatherMode : int { NOON = 1, SUNSET = 2, NIGHT = 3, FOGGY = 4, RAINY = 5, SNOWY = 6 };
enum class MoneyType : int { NONE = 0, GEM = 1, COIN = 2, ITEM = 9 };
enum class BikeUpgradeType : int { ACCELERATOIN = 1, MAX_SPEED = 2, HANDLING = 3, BRAKE = 4, NITRO = 5 };
enum class BikeDressType : int { NONE = 0, COLOR = 1, WHEEL_COLOR = 2, DECAL = 3 };
enum class BikeDecalPosType : int {
  NULL_POS = 0, HEAD = 1, FACE = 2, EYE = 3, NOSE = 4, MOUSE = 5, EAR = 6, CHEST = 11, HIP = 21, LEG = 22, TAIL = 23
};

/// Every member in ascending code order.
inline constexpr std::array<SinglePlayMode, 7> ALL_SINGLE_PLAY_MODES = {
    SinglePlayMode::CAREER, SinglePlayMode::ENDLESS,  SinglePlayMode::TIME, SinglePlayMode::DISTANCE,
    SinglePlayMode::XPEED,  SinglePlayMode::MARATHON, SinglePlayMode::FREE};
inline constexpr std::array<WayDireMode, 3> ALL_WAY_DIRE_MODES = {WayDireMode::ONE, WayDireMode::TWO, WayDireMode::REVERSE};
inline constexpr std::array<PlaySceneType, 5> ALL_PLAY_SCENES = {PlaySceneType::Forest, PlaySceneType::Desert,
                                                                 PlaySceneType::City, PlaySceneType::Mountain,
                                                                 PlaySceneType::Seashore};
inline constexpr std::array<WeatherMode, 6> ALL_WEATHERS = {WeatherMode::NOON,  WeatherMode::SUNSET, WeatherMode::NIGHT,
                                                            WeatherMode::FOGGY, WeatherMode::RAINY,  WeatherMode::SNOWY};
inline constexpr std::array<BikeUpgradeType, 5> ALL_UPGRADE_TYPES = {
    BikeUpgradeType::ACCELERATOIN, BikeUpgradeType::MAX_SPEED, BikeUpgradeType::HANDLING, BikeUpgradeType::BRAKE,
    BikeUpgradeType::NITRO};
inline constexpr std::array<BikeDressType, 4> ALL_DRESS_TYPES = {BikeDressType::NONE, BikeDressType::COLOR,
                                                                 BikeDressType::WHEEL_COLOR, BikeDressType::DECAL};
inline constexpr std::array<BikeDecalPosType, 11> ALL_DECAL_POSITIONS = {
    BikeDecalPosType::NULL_POS, BikeDecalPosType::HEAD, BikeDecalPosType::FACE,  BikeDecalPosType::EYE,
    BikeDecalPosType::NOSE,     BikeDecalPosType::MOUSE, BikeDecalPosType::EAR,  BikeDecalPosType::CHEST,
    BikeDecalPosType::HIP,      BikeDecalPosType::LEG,   BikeDecalPosType::TAIL};

/// The member's name as the game writes it ("ENDLESS", "Forest", "ACCELERATOIN", "HEAD", "NULL" for
/// decal position 0); a code outside the enumeration gives its decimal number.
std::string EnumName(SinglePlayMode v);
std::string EnumName(WayDireMode v);
std::string EnumName(PlaySceneType v);
std::string EnumName(WeatherMode v);
std::string EnumName(MoneyType v);
std::string EnumName(BikeUpgradeType v);
std::string EnumName(BikeDressType v);
std::string EnumName(BikeDecalPosType v);

template <class E>
constexpr int Code(E e) { return static_cast<int>(e); }

}  // namespace vq
