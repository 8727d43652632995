// What the kill drill checks of a lane's uploads, against the server's store. After every kill: no row
// reached the server twice, the server holds nothing the game did not write and holds it as written, and
// every row the game marked as sent is there under that id. After a drain (the game left to upload what
// it has): nothing is due any more and every ledger row and race the game ever wrote is on the server
// exactly once.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DrillServer.h"
#include "LedgerAudit.h"

namespace vq::drill {

struct UploadFigures {
  int64_t rowsWritten = 0, rowsOnServer = 0;  // at the last drain: ledger rows written, and on the server once
  int64_t racesEnded = 0, racesOnServer = 0;  // races completed (or left unfinished and sent later), and on the server once
  int64_t markedNotDeleted = 0;  // kills that left a row marked as sent but not yet deleted
};

class UploadAudit {
 public:
  UploadAudit(const DrillServer& server, std::string dataDir);

  /// Reads the lane's device identifier, its races in the file and what the server holds from it; the
  /// races gone from the file go to the history for the ledger audit.
  void Refresh(History& h);
  /// The problems after a kill (Refresh first).
  std::vector<std::string> AfterKill(const History& h, UploadFigures& f) const;
  /// Rows still waiting for the upload (Refresh first).
  int64_t Due() const;
  /// The problems once the game had time to send everything (Refresh first).
  std::vector<std::string> Drained(const History& h, UploadFigures& f) const;

  /// Moves the rows not yet sent three days back, a backlog from days ago: the game deletes those once the
  /// server has them, so the drill also sees the deletion that follows an upload.
  static void AgeBacklog(const std::string& dbPath);

 private:
  struct LocalRow {
    int64_t serverId = 0;
  };
  struct LocalRace {
    AttemptRow row;
    int64_t serverId = 0;
    bool due = false;
  };

  const DrillServer& server_;
  std::string data_;
  std::set<std::string> dids_;
  Uploaded up_;
  std::map<int64_t, LocalRow> rows_;     // the ledger rows in the file now
  std::map<int64_t, LocalRace> races_;   // the races in the file now
  std::map<int64_t, AttemptRow> ended_;  // every race seen completed in the file
  int64_t lastRace_ = 0;                 // the highest race id ever given
};

}  // namespace vq::drill
