// Picks the store the options name: PostgreSQL for a connection string, else SQLite in the data directory.
#pragma once
#include <memory>
#include <string>

#include "store/Store.h"

namespace vq::server {

/// Throws StoreError when the store cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& dbUrl, const std::string& dataDir);

}  // namespace vq::server
