/*
 * Picks the match storage from the database address: an empty one gives the SQLite store with
 * events that go straight to the hub, and any other ends in a StoreError. The hub must outlive the
 * returned Storage, whose events keep a reference to it.
 */
#include "hosts/server/StorageFactory.h"

#include "hosts/server/SqliteMatchStore.h"
#include "hosts/server/StoreError.h"
#include "hosts/server/UpdateHub.h"

namespace reversi::server {

namespace {

bool isPostgresUrl(const std::string& url) {
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

}  // namespace

Storage openStorage(const std::filesystem::path& dataDir, const std::string& databaseUrl,
                    UpdateHub& hub) {
    if (databaseUrl.empty()) {
        return Storage{std::make_unique<SqliteMatchStore>(dataDir),
                       std::make_unique<LocalMatchEvents>(hub)};
    }
    if (!isPostgresUrl(databaseUrl)) {
        throw StoreError("--database takes a postgresql:// address");
    }
    throw StoreError(
        "this reversi-server is built without the PostgreSQL mode; leave out --database "
        "to keep the matches in SQLite in the data directory");
}

}  // namespace reversi::server
