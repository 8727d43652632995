// Commands for the people who run the server, outside the request path.
#pragma once
#include <ostream>

#include "store/Store.h"

namespace vq::server {

/// Prints every flagged player with the rows that flagged them; answers how many players.
int ListFlaggedPlayers(Store& store, std::ostream& out);

}  // namespace vq::server
