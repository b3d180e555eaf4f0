/*
 * Builds the match store first, so the change listener is constructed only once the store has
 * connected and settled the schema; both use the same address.
 */
#include "hosts/server/PostgresStorage.h"

#include "hosts/server/PostgresMatchEvents.h"
#include "hosts/server/PostgresMatchStore.h"

namespace reversi::server {

Storage openPostgresStorage(const std::string& address, UpdateHub& hub, int connections) {
    Storage storage;
    storage.store = std::make_unique<PostgresMatchStore>(address, connections);
    storage.events = std::make_unique<PostgresMatchEvents>(address, hub);
    return storage;
}

}  // namespace reversi::server
