#include "hosts/server/StorageFactory.h"

#include "hosts/server/DatabaseAddress.h"
#include "hosts/server/SqliteMatchStore.h"
#include "hosts/server/StoreError.h"
#include "hosts/server/UpdateHub.h"
#ifdef REVERSI_SERVER_POSTGRES
#include "hosts/server/PostgresStorage.h"
#endif

namespace reversi::server {

Storage openStorage(const std::filesystem::path& dataDir, const std::string& databaseUrl,
                    UpdateHub& hub) {
    if (databaseUrl.empty()) {
        return Storage{std::make_unique<SqliteMatchStore>(dataDir),
                       std::make_unique<LocalMatchEvents>(hub)};
    }
    if (!isPostgresAddress(databaseUrl)) {
        throw StoreError("--database takes a postgresql:// address");
    }
#ifdef REVERSI_SERVER_POSTGRES
    return openPostgresStorage(databaseUrl, hub);
#else
    throw StoreError(
        "this reversi-server is built without the PostgreSQL mode; leave out --database "
        "to keep the matches in SQLite in the data directory");
#endif
}

}  // namespace reversi::server
