// What the console reads and writes, as its store hands it over. Times are "yyyy-MM-dd HH:mm:ss" texts
// (UTC), days "yyyy-MM-dd".
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/Records.h"

namespace vq::server {

struct DeviceRecord {
  int64_t id = 0;
  std::string did;
  std::string model;
  std::string ver;
  int width = 0;
  int height = 0;
  std::string created;
  std::string lastLogin;
};

/// A stored ledger row with its server id and the result of the row before it in its chain (same
/// device and currency, next lower local id), when there is one.
struct LedgerEntry {
  int64_t id = 0;
  BookingRow row;
  std::optional<int64_t> previousResult;
};

/// Per device and currency: how many rows, and the balance the latest (by local id) left.
struct LedgerBalance {
  int64_t device = 0;
  int type = 0;
  int64_t rows = 0;
  int64_t lastResult = 0;
};

struct RaceEntry {
  int64_t id = 0;
  LevelRow row;
};

/// A flag with what the operators decided about it: verdict "" (open), "cleared" or "confirmed".
struct FlagEntry {
  int64_t id = 0;
  int64_t uid = 0;
  std::string kind;  // "booking" or "level"
  int64_t rowId = 0;
  std::string reason;
  std::string created;
  std::string verdict;
  std::string reviewedBy;
  std::string reviewedAt;
};

/// A player waiting for review: open flags and when the first of them came.
struct ReviewQueueEntry {
  int64_t uid = 0;
  std::string uname;
  int64_t openFlags = 0;
  std::string firstFlagged;
  std::vector<std::string> reasons;
};

/// One thing an operator did, as the audit trail keeps it.
struct ActionRecord {
  int64_t id = 0;
  std::string at;
  std::string operatorName;
  std::string address;
  std::string action;  // "clear_flag", "confirm_flag", "login", "logout"
  int64_t uid = 0;
  int64_t flagId = 0;
  std::string detail;
};

struct SessionRecord {
  std::string operatorName;
  std::string csrf;
  std::string keyFingerprint;  // of the operator token it was made with; a new token ends old sessions
  std::string created;
  std::string expires;
  std::string address;
};

/// The figures of one server day, by the time rows arrived (so a finished day never changes).
struct DayActivity {
  std::string day;
  int64_t newPlayers = 0;
  int64_t logins = 0;
  int64_t races = 0;
  int64_t flaggedRaces = 0;
  int64_t ledgerRows = 0;
  int64_t coinsIn = 0;
  int64_t coinsOut = 0;  // spent, as a positive number
  int64_t gemsIn = 0;
  int64_t gemsOut = 0;
  int64_t events = 0;
  int64_t flags = 0;
  std::map<std::string, int64_t> eventsByName;
};

struct TableFacts {
  std::string name;
  int64_t rows = 0;
  int64_t bytes = -1;  // -1 when the store cannot tell
};

struct StorageFacts {
  std::string kind;
  std::string where;  // the file, or the database and server version
  int64_t bytes = 0;
  int64_t walBytes = -1;
  std::vector<TableFacts> tables;
};

struct Totals {
  int64_t players = 0;
  int64_t flaggedPlayers = 0;
  int64_t openFlags = 0;
  int64_t ledgerRows = 0;
  int64_t races = 0;
  int64_t events = 0;
};

}  // namespace vq::server
