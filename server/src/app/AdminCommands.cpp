/*
 * Prints from a copy: the flagged players are read and the transaction is committed before the
 * first line goes to the stream.
 */
#include "app/AdminCommands.h"

namespace vq::server {

int ListFlaggedPlayers(Store& store, std::ostream& out) {
  auto tx = store.begin();
  const std::vector<FlaggedPlayer> players = tx->flaggedPlayers();
  tx->commit();
  for (const FlaggedPlayer& p : players) {
    out << "player " << p.uid << " \"" << p.uname << "\": " << p.flags.size() << " flagged row"
        << (p.flags.size() == 1 ? "" : "s") << "\n";
    // A record whose row text is empty shows its kind and row id in that place.
    for (const FlagRecord& f : p.flags)
      out << "  " << f.created << "  " << f.reason << "  " << (f.row.empty() ? f.kind + " " + std::to_string(f.rowId) : f.row)
          << " (server id " << f.rowId << ")\n";
  }
  if (players.empty()) out << "no flagged players\n";
  return static_cast<int>(players.size());
}

}  // namespace vq::server
