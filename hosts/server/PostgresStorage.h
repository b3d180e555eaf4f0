#pragma once

#include <string>

#include "hosts/server/StorageFactory.h"

namespace reversi::server {

// The PostgreSQL store and its change notices for a "postgresql://" address: the schema made
// or migrated, this server listening for the changes of every server on the same database.
// Throws StoreError (without the password) when the database cannot be used.
Storage openPostgresStorage(const std::string& address, UpdateHub& hub, int connections = 16);

}  // namespace reversi::server
