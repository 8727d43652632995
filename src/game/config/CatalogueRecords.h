// The smaller catalogue records: avatars, career levels, sceneries and boosters.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

namespace vq {

struct AvatarConfig {
  int id = 0;
  int price = 0;  // gems; 0 is free
};

enum class LevelType_ : int { RANK = 1, TIME = 2, COLLECT = 3 };

struct LevelConfig {
  static constexpr int LEVEL_TARGET_GOAL = 1;
  static constexpr int LEVEL_TARGET_GEM = 51;  // target codes up to 50 name bikes, above 50 collectables
  int level = 0;
  int mapId = 0;
  LevelType_ type = LevelType_::RANK;
  int timeLimit = 0;
  int numLoop = 0;
  int numEnemy = 0;
  std::map<int, int> targets;  // target code -> count
  bool isCollectToProceed = false;
};

struct EnvConfig {
  int id = 0;
  std::string name;
  std::string openMusic;
  std::string music;
  std::array<int, 3> moneyReward{};
};

struct ItemPrice {
  int num = 0;  // pieces
  int gem = 0;  // gems for that many
};

struct ItemConfig {
  static constexpr int ITEM_ID_FIRST_RACER = 1;
  static constexpr int ITEM_ID_FULL_NITRO = 2;
  static constexpr int ITEM_ID_DOUBLE_REWARD = 3;
  int id = 0;
  std::string name;
  std::string desc;
  std::vector<ItemPrice> priceList;
  int price = 0;  // gems a piece
  int getPrice() const { return price; }
};

}  // namespace vq
