// The replays kept for watching and for ghosts (t_replay), apart from the attempt rows, which go once
// the backend has them. Each finished race's replay is kept with its outcome and, for a finished
// distance or marathon race, the bike's track; the newest KEEP_RECENT are kept, and every mode's best
// finished run (shortest time) stays as long as nothing beats it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vq {

struct DataReplay {
  int64_t tryId = 0;  // the attempt's local id
  int level = 0;
  int pass = 0;
  int score = 0;
  int duration = 0;  // milliseconds
  int meters = 0;
  std::string replay;
  std::string ghost;
};

class DataReplays {
 public:
  static constexpr const char* TABLE = "t_replay";
  static constexpr int KEEP_RECENT = 20;

  static DataReplays* getInstance();
  static void ResetInstance();

  bool initTables();
  /// Keeps a race's replay (replacing one of the same attempt), then lets old ones go.
  void Keep(const DataReplay& r);
  std::optional<DataReplay> Get(int64_t tryId);
  /// The fastest finished run of level that has a ghost track.
  std::optional<DataReplay> BestGhost(int level);
};

}  // namespace vq
