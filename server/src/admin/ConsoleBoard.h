// A leaderboard as the operators see it: the public board exactly as the game gets it, with the players
// that flags keep off it put back where their best would stand, marked and not numbered (at most as
// many of them as the board has rows).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "admin/ConsoleStore.h"

namespace vq::server {

struct ConsoleBoardRow {
  int rank = 0;  // the position players see; 0 for a flagged player
  RankEntry entry;
  bool flagged = false;
  int64_t raceId = 0;                 // a flagged player's best race (server id)
  std::string raceFlag;               // what flagged that race, if anything
  std::vector<std::string> reasons;   // the player's flags that still stand
  bool confirmed = false;             // every standing flag was confirmed by an operator
};

struct ConsoleBoard {
  int level = 0;
  int days = 0;
  std::string fromDay;
  std::string toDay;
  std::vector<ConsoleBoardRow> rows;
  int flaggedLeftOut = 0;  // flagged players who would stand on the board beyond those shown
};

/// The board of a mode over the last `days` server days up to `today`, `size` public rows at most.
ConsoleBoard BuildConsoleBoard(ConsoleTx& tx, int level, int days, int size, int64_t today);

/// The game's name of a mode ("Endless", "Time Attack", ...).
std::string ModeName(int level);
/// The modes that have boards, in the order the game shows them.
inline constexpr int kBoardModes[] = {9901, 9902, 9903, 9904, 9905};

}  // namespace vq::server
