// The stores' way to the database: the shared controller's connection. Only the code of src/game/data
// sees it; everything else goes through the stores.
#pragma once

namespace SQLite {
class Database;
}

namespace vq::data {

/// The connection of the shared DBController, which opens the database on first use.
SQLite::Database& Connection();

}  // namespace vq::data
