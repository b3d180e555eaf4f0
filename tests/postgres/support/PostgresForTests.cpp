/*
 * Starts one PostgreSQL cluster on the first get() and hands out separate databases on it.
 * freshDatabase() uses `cluster` unchecked, so a test looks at `skipReason` and `cluster` first.
 */
#include "tests/postgres/support/PostgresForTests.h"

#include <unistd.h>

#include <memory>

PostgresForTests& PostgresForTests::get() {
    static std::unique_ptr<TemporaryPostgres> owned;
    static PostgresForTests shared = [] {
        PostgresForTests made;
        if (TemporaryPostgres::binariesFolder().empty()) {
            made.skipReason =
                "PostgreSQL is not installed (apt-get install postgresql, or set "
                "REVERSI_POSTGRES_BIN to the folder of initdb and postgres)";
            return made;
        }
        owned = TemporaryPostgres::start({}, made.error);
        made.cluster = owned.get();
        return made;
    }();
    return shared;
}

std::string PostgresForTests::freshDatabase() {
    static int counter = 0;
    // The counter goes up before the name is built: process 4242 gets test_4242_1, then
    // test_4242_2.
    return cluster->createDatabase("test_" + std::to_string(getpid()) + "_" +
                                   std::to_string(++counter));
}
