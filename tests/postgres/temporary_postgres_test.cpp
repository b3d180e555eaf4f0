/*
 * Starts throwaway PostgreSQL clusters and checks both ways they end: by their owner's destructor,
 * and by the death of the process that owns them. Each test asks the running server for its socket
 * folder, which stands for the cluster's temporary folder, and looks for that folder once the
 * cluster has ended. The second test forks, so that a child can die with its cluster running while
 * the parent learns the folder through a pipe. Both skip where PostgreSQL is not installed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <pqxx/pqxx>
#include <thread>

#include "tests/postgres/support/PostgresForTests.h"

namespace {

// Polls for at most 400 × 50 ms, about 20 s, because after a crash the folder is removed by
// another process at a time the test cannot know.
bool gone(const std::filesystem::path& folder) {
    for (int tries = 0; tries < 400; ++tries) {
        if (!std::filesystem::exists(folder)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The transaction ends on return, which lets the caller open its own on the same connection: pqxx
// allows one at a time.
std::filesystem::path socketFolder(pqxx::connection& connection) {
    pqxx::work work(connection);
    return work.exec1("SHOW unix_socket_directories")[0].as<std::string>();
}

}  // namespace

TEST(TemporaryPostgres, ServesOnlyWithItsPasswordAndIsRemovedAfterwards) {
    if (TemporaryPostgres::binariesFolder().empty()) {
        GTEST_SKIP() << PostgresForTests::get().skipReason;
    }
    std::string error;
    auto cluster = TemporaryPostgres::start({}, error);
    ASSERT_NE(cluster, nullptr) << error;
    const std::string address = cluster->createDatabase("games");
    std::filesystem::path folder;
    {
        pqxx::connection connection(address);
        folder = socketFolder(connection);
        pqxx::work work(connection);
        EXPECT_EQ(work.exec1("SELECT current_database()")[0].as<std::string>(), "games");
        EXPECT_EQ(work.exec1("SHOW listen_addresses")[0].as<std::string>(), "127.0.0.1");
    }
    std::string wrong = address;
    wrong.replace(wrong.find(':', 13) + 1, 4, "zzzz");
    EXPECT_THROW(pqxx::connection{wrong}, pqxx::broken_connection);

    // Read now, since the cluster is gone after the reset.
    const int port = cluster->port();
    cluster.reset();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_THROW(pqxx::connection{"postgresql://reversi@127.0.0.1:" + std::to_string(port) +
                                  "/postgres?connect_timeout=2"},
                 pqxx::broken_connection);
}

// A test program that crashes must not leave a server running or its folder behind.
TEST(TemporaryPostgres, IsRemovedWhenItsProcessDiesWithoutCleaningUp) {
    if (TemporaryPostgres::binariesFolder().empty()) {
        GTEST_SKIP() << PostgresForTests::get().skipReason;
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        std::string error;
        auto cluster = TemporaryPostgres::start({}, error);
        std::string folder;
        if (cluster) {
            pqxx::connection connection(cluster->connectionString("postgres"));
            folder = socketFolder(connection).string();
        }
        // Sent even when the start failed: the parent then reads an empty name and reports it
        // instead of waiting.
        folder.push_back('\n');
        [[maybe_unused]] ssize_t written = write(ends[1], folder.data(), folder.size());
        cluster.release();  // dies the way a crash would: no destructor runs
        _exit(0);
    }
    // While the parent held its own copy of the write end, read could never report the end of
    // input.
    close(ends[1]);
    std::string folder;
    char c = 0;
    while (read(ends[0], &c, 1) == 1 && c != '\n') {
        folder.push_back(c);
    }
    close(ends[0]);
    int status = 0;
    // Reaps the child, so the wait for the folder begins only after its death.
    waitpid(child, &status, 0);
    ASSERT_FALSE(folder.empty()) << "the child could not start its cluster";
    EXPECT_TRUE(gone(folder)) << folder << " was left behind";
}
