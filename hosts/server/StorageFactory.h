#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "hosts/server/MatchEvents.h"
#include "hosts/server/MatchStore.h"

namespace reversi::server {

class UpdateHub;

// The storage a server runs on and the way its changes reach every server's hub.
struct Storage {
    std::unique_ptr<MatchStore> store;
    std::unique_ptr<MatchEvents> events;
};

// SQLite in the data directory when databaseUrl is empty; PostgreSQL for a "postgresql://" or
// "postgres://" address where the server is built with it. Throws StoreError (with a sentence
// for the log) when the storage cannot be opened or the mode is not built.
Storage openStorage(const std::filesystem::path& dataDir, const std::string& databaseUrl,
                    UpdateHub& hub);

}  // namespace reversi::server
