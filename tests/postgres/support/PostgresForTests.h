#pragma once

#include <string>

#include "tests/postgres/support/TemporaryPostgres.h"

// The one cluster the PostgreSQL tests of a test program share, started on first use and
// removed when the program ends. A test skips when `skipReason` is set (PostgreSQL is not
// installed) and fails when `cluster` is null otherwise (it is installed but did not start).
struct PostgresForTests {
    TemporaryPostgres* cluster = nullptr;
    std::string skipReason;
    std::string error;

    static PostgresForTests& get();
    // A new empty database on the shared cluster, so that tests never see each other's rows.
    std::string freshDatabase();
};
