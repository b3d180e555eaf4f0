// A bounded load run of reversi-server: many simulated players (HTTP and the update socket)
// playing many matches at once for a fixed time, against one server on SQLite and against two
// servers on one PostgreSQL, with 1k, 10k and 100k matches stored beside theirs. It reports
// moves per second and the 50th/99th percentiles of "move sent -> acknowledged" and "move sent
// -> pushed to the opponent", each run's cost per move also as a ratio to the run with the
// fewest stored matches. Not a test: run it by hand (see the README).
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pqxx/pqxx>
#include <sstream>
#include <thread>

#include "bench/server/LoadPlayer.h"
#include "hosts/server/PostgresMatchStore.h"
#include "hosts/server/Secrets.h"
#include "hosts/server/SqliteMatchStore.h"
#include "tests/postgres/support/NextMove.h"
#include "tests/postgres/support/TemporaryPostgres.h"
#include "tests/server/ServerProcess.h"

using namespace reversi::server;
namespace fs = std::filesystem;

namespace {

// With the defaults each pairing of a mode and a stored size is one run, so 2 modes and 3 sizes
// give 6 runs of 3 + 15 seconds, plus the seeding. The warm-up is the one value that has no
// command-line option.
struct Settings {
    int players = 1000;
    int seconds = 15;
    int warmupSeconds = 3;
    int thinkMinMs = 500;
    int thinkMaxMs = 1500;
    std::vector<int> stored{1000, 10000, 100000};
    std::vector<std::string> modes{"sqlite", "postgres"};
};

// A trailing comma adds no part ("a," gives one), while a doubled comma leaves an empty part
// between its neighbours. Empty text gives an empty list.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) {
        parts.push_back(part);
    }
    return parts;
}

// Reads the arguments as name and value pairs and overwrites the defaults in `settings`. An
// unknown name returns false at once, and main then prints the usage text. A name given twice
// keeps its last value.
bool parse(int argc, char** argv, Settings& settings) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--players") {
            // seedPlayers makes a match of every two players, so the number is rounded down to an
            // even one and kept at 2 or more: 7 becomes 6, and 1 becomes 0 and then 2.
            settings.players = std::max(2, std::stoi(value) / 2 * 2);
        } else if (name == "--seconds") {
            settings.seconds = std::max(1, std::stoi(value));
        } else if (name == "--think-ms") {
            const std::vector<std::string> range = splitList(value);
            settings.thinkMinMs = std::stoi(range.at(0));
            // A single number serves as both ends of the range, so "--think-ms 200" means 200 to
            // 200.
            settings.thinkMaxMs = range.size() > 1 ? std::stoi(range[1]) : settings.thinkMinMs;
        } else if (name == "--stored") {
            settings.stored.clear();
            for (const std::string& size : splitList(value)) {
                settings.stored.push_back(std::stoi(size));
            }
        } else if (name == "--modes") {
            settings.modes = splitList(value);
        } else {
            return false;
        }
    }
    // The program's own name counts in argc, so complete pairs leave it odd. A name without its
    // value is never reached by the loop and shows up here: "--players" alone gives argc 2 and
    // false.
    return argc % 2 == 1;
}

// Describes the hardware for the heading of the report from Linux's /proc. Where a file cannot be
// read the defaults stay: "unknown CPU" and 0 GB.
std::string machine() {
    std::ifstream cpu("/proc/cpuinfo");
    std::string line;
    std::string model = "unknown CPU";
    while (std::getline(cpu, line)) {
        if (line.rfind("model name", 0) == 0) {
            // The offset of 2 steps over the colon and the space behind it. The file repeats the
            // line for each logical processor, so the first one is enough.
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::ifstream memory("/proc/meminfo");
    long kilobytes = 0;
    while (std::getline(memory, line)) {
        if (line.rfind("MemTotal:", 0) == 0) {
            // "MemTotal:" is 9 characters long; stol skips the blanks that follow and stops at the
            // unit.
            kilobytes = std::stol(line.substr(9));
        }
    }
    // Both divisions cut off the fraction, so 16000000 kB is shown as 15 GB.
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " threads, " +
           std::to_string(kilobytes / 1024 / 1024) + " GB";
}

// Wall-clock time, for the timestamps of the stored rows; the durations of a run are taken with
// LoadMetrics::Clock instead.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The players of the load, paired into running matches, and the idle players whose matches
// fill the store, all written straight through the store.
struct Seed {
    // The token at index i belongs to player i, and runLoad depends on that order: players 2k and
    // 2k + 1 are opponents.
    std::vector<std::string> tokens;
    // How many idle matches have been written so far; the next seeding goes on from this index.
    int stored = 0;
};

// Each player's row takes the hash of a token, while the token itself is kept in `seed`, because
// the simulated player has to present it to the server.
void seedPlayers(MatchStore& store, int players, Seed& seed) {
    const std::int64_t now = nowMs();
    for (int i = 0; i < players; ++i) {
        const std::string token = newPlayerToken();
        const PlayerRow row{newId(), "Load" + std::to_string(i), "load" + std::to_string(i),
                            tokenHash(token), now};
        store.createPlayer(row);
        seed.tokens.push_back(token);
        // Every odd index completes a pair, so player 1 is matched with player 0, player 3 with
        // player 2. The match is written as already running, which spares the load an invitation
        // and its acceptance.
        if (i % 2 == 1) {
            MatchRow match;
            match.id = newId();
            match.kind = MatchKind::invite;
            match.state = MatchState::running;
            // Only the token of the even player outlives its round of the loop, so its id is
            // looked up by the token's hash. The row was created one round earlier, which is why
            // the result is used directly.
            match.firstPlayer = store.playerByTokenHash(tokenHash(seed.tokens[i - 1]))->id;
            match.secondPlayer = row.id;
            match.invitedPlayer = row.id;
            match.created = now;
            match.updated = now;
            store.createMatch(match);
        }
    }
    // The ids idle0 to idle999 are what seedStoredMatches builds with its "% 1000", so this count
    // and that divisor must change together. The tokens are not kept, so no simulated player plays
    // as one of these.
    for (int i = 0; i < 1000; ++i) {
        store.createPlayer({"idle" + std::to_string(i), "Idle" + std::to_string(i),
                            "idle" + std::to_string(i), tokenHash(newPlayerToken()), now});
    }
}

// Stored matches of the idle players, a few moves into their game, until `target` are stored.
void seedStoredMatches(MatchStore& store, int threads, int target, Seed& seed) {
    // Six moves, each chosen from the record so far, make one opening that all the seeded matches
    // share. The workers only read it.
    std::string opening;
    for (int i = 0; i < 6; ++i) {
        opening.push_back(static_cast<char>(*nextLegalByte(opening)));
    }
    // The workers draw their indices from this one counter, so no index is used twice. Going from
    // 1000 to 10000 stored matches writes indices 1000 to 9999. Matches are only ever added, so
    // the sizes of a mode have to be given in ascending order.
    std::atomic<int> next{seed.stored};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = next++; i < target; i = next++) {
                MatchRow match;
                match.id = newId();
                match.kind = MatchKind::invite;
                match.state = MatchState::running;
                match.firstPlayer = "idle" + std::to_string(i % 1000);
                // The distance between the two players grows by one every 1000 matches: match 0
                // pairs idle0 with idle1, match 1000 pairs idle0 with idle2. At index 999000 the
                // distance would be 1000, a player against itself, so a target must not exceed
                // 999000.
                match.secondPlayer = "idle" + std::to_string((i + 1 + i / 1000) % 1000);
                match.record = opening;
                match.created = nowMs();
                match.updated = match.created;
                store.createMatch(match);
            }
        });
    }
    // The workers use this function's variables by reference, so they have to finish before it
    // returns, and before the new total is recorded.
    for (std::thread& worker : workers) {
        worker.join();
    }
    seed.stored = target;
}

// What one run leaves for its table row. The players write into `metrics` while the run goes on,
// and `ready` counts those whose welcome has come.
struct RunResult {
    LoadMetrics metrics;
    double seconds = 0;
    int ready = 0;
    std::size_t pushesMissing = 0;
};

// Plays one timed run on the calling thread. The players and timer handlers hold references to the
// local variables here, which stay valid because io.run() returns before they go out of scope.
RunResult runLoad(const Settings& settings, const Seed& seed, const std::vector<int>& ports) {
    boost::asio::io_context io;
    RunResult result;
    MovesInFlight moves;
    std::vector<std::shared_ptr<LoadPlayer>> players;
    for (int i = 0; i < settings.players; ++i) {
        LoadPlayer::Setup setup;
        // The two players of a match sit on different servers where there are two.
        setup.port = std::to_string(ports[static_cast<std::size_t>(i) % ports.size()]);
        setup.token = seed.tokens[static_cast<std::size_t>(i)];
        setup.thinkMin = std::chrono::milliseconds(settings.thinkMinMs);
        setup.thinkMax = std::chrono::milliseconds(settings.thinkMaxMs);
        // Fixed seeds that differ between players: their thinking times do not run in step, and
        // each run of the bench starts from the same seeds.
        setup.seed = static_cast<unsigned>(i + 1);
        players.push_back(std::make_shared<LoadPlayer>(io, setup, result.metrics, moves));
    }
    for (const auto& player : players) {
        player->start([&result] { ++result.ready; });
    }
    // This timer counts from its construction, so connecting the players falls into the warm-up. A
    // player who needs longer goes on connecting during the measured time.
    boost::asio::steady_timer warmup(io, std::chrono::seconds(settings.warmupSeconds));
    boost::asio::steady_timer end(io);
    LoadMetrics::Clock::time_point measuredFrom;
    // The end timer and the start time are declared outside this handler because the inner handler
    // still needs them after this one has returned.
    warmup.async_wait([&](boost::system::error_code) {
        result.metrics.measuring = true;
        measuredFrom = LoadMetrics::Clock::now();
        end.expires_after(std::chrono::seconds(settings.seconds));
        end.async_wait([&](boost::system::error_code) {
            result.metrics.measuring = false;
            // The elapsed time is measured, not taken from the settings, since a busy io_context
            // may run the handler late.
            result.seconds = LoadMetrics::millisecondsSince(measuredFrom) / 1000;
            result.pushesMissing = 0;
            // A move sent within the last second may still be on its way, so only older entries
            // left in `sentAt` count as missing pushes.
            const auto late = LoadMetrics::Clock::now() - std::chrono::seconds(1);
            for (const auto& [key, sent] : moves.sentAt) {
                result.pushesMissing += sent < late ? 1 : 0;
            }
            for (const auto& player : players) {
                // With the sockets closed and no timer left, the io_context runs out of work, and
                // that is what lets io.run() return.
                player->stop();
            }
        });
    });
    io.run();
    return result;
}

// Prints one row of the table main has begun. The last column but two divides this run's median by
// `baseAckP50`, so 3 ms against a base of 2 ms shows 1.50; without a base it shows 1.00.
void printRow(const std::string& storage, int stored, const RunResult& run, double baseAckP50) {
    const LoadMetrics& m = run.metrics;
    // Only acknowledged moves count: 15000 of them in 15 s are 1000 moves/s. The lower bound keeps
    // the division defined when no time was measured.
    const double movesPerSecond =
        static_cast<double>(m.movesAcknowledged) / std::max(run.seconds, 0.001);
    const double ackP50 = LoadMetrics::percentile(m.ackMs, 0.50);
    std::printf("| %-26s | %7d | %5d | %8.0f | %6.2f | %6.2f | %6.2f | %6.2f | %5.2f |",
                storage.c_str(), stored, run.ready, movesPerSecond, ackP50,
                LoadMetrics::percentile(m.ackMs, 0.99), LoadMetrics::percentile(m.pushMs, 0.50),
                LoadMetrics::percentile(m.pushMs, 0.99),
                baseAckP50 > 0 ? ackP50 / baseAckP50 : 1.0);
    int errors = 0;
    std::string kinds;
    for (const auto& [what, count] : m.errors) {
        errors += count;
        kinds += (kinds.empty() ? "" : ", ") + what + " x" + std::to_string(count);
    }
    std::printf(" %d%s%s | %zu |\n", errors, kinds.empty() ? "" : ": ", kinds.c_str(),
                run.pushesMissing);
    // Output to a file or pipe is buffered, so without the flush a finished row could stay unseen
    // during the following runs.
    std::fflush(stdout);
}

struct Mode {
    std::unique_ptr<TemporaryPostgres> postgres;
    std::string database;
    fs::path folder;
};

// Seeds the players once, then for each stored size tops up the same store, starts fresh server
// processes on it and runs the load. The played matches stay in the store from one size to the
// next.
void runMode(const Settings& settings, const std::string& mode) {
    Mode setup;
    std::string pattern = (fs::temp_directory_path() / "reversi-load-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so afterwards `pattern` holds the name of the
    // folder it created.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return;
    }
    setup.folder = pattern;
    const bool postgres = mode == "postgres";
    std::unique_ptr<MatchStore> store;
    if (postgres) {
        std::string error;
        TemporaryPostgres::Options options;
        options.durable = true;  // the commits pay for their flush, as in production
        options.maxConnections = 300;
        setup.postgres = TemporaryPostgres::start(options, error);
        if (!setup.postgres) {
            std::fprintf(stderr, "PostgreSQL did not start: %s\n", error.c_str());
            return;
        }
        setup.database = setup.postgres->createDatabase("reversi_load");
        // The seeding does not wait for each commit's flush (the servers' own commits do).
        store = std::make_unique<PostgresMatchStore>(
            setup.database + "?options=-csynchronous_commit%3Doff", 8);
    } else {
        store = std::make_unique<SqliteMatchStore>(setup.folder / "sqlite");
    }
    Seed seed;
    seedPlayers(*store, settings.players, seed);
    const std::string label = postgres ? "PostgreSQL, two servers" : "SQLite, one server";

    double baseAckP50 = 0;
    for (int stored : settings.stored) {
        const auto seedingStart = LoadMetrics::Clock::now();
        // The SQLite store is closed at the end of each seeding and must be opened again for the
        // next size. The PostgreSQL store stays open throughout.
        if (!store) {
            store = std::make_unique<SqliteMatchStore>(setup.folder / "sqlite");
        }
        // SQLite admits one writer at a time, so more seeding threads would only wait for each
        // other.
        seedStoredMatches(*store, postgres ? 8 : 1, stored, seed);
        // The seeding's own writes are put to disk before the clock runs: a run measures the
        // moves, not a checkpoint of what the seeding left in the log.
        if (postgres) {
            pqxx::connection admin(setup.database);
            pqxx::nontransaction(admin).exec("CHECKPOINT");
        } else {
            store.reset();  // the last connection to close checkpoints the WAL
        }
        std::fprintf(stderr, "%s: %d stored matches seeded in %.1f s\n", label.c_str(), stored,
                     LoadMetrics::millisecondsSince(seedingStart) / 1000);
        // Declared inside the loop, so these server objects are gone before the next size is
        // seeded.
        std::vector<std::unique_ptr<reversi::server::testing::ServerProcess>> servers;
        std::vector<int> ports;
        for (int s = 0; s < (postgres ? 2 : 1); ++s) {
            // The SQLite server must open the very folder that was seeded. The two PostgreSQL
            // servers get a folder each and share their matches through the database.
            const fs::path data =
                postgres ? setup.folder / ("server" + std::to_string(s)) : setup.folder / "sqlite";
            fs::create_directories(data);
            std::vector<std::string> arguments{"--data-dir", data.string()};
            if (postgres) {
                arguments.insert(arguments.end(), {"--database", setup.database});
            }
            servers.push_back(std::make_unique<reversi::server::testing::ServerProcess>(arguments));
            if (servers.back()->port() == 0) {
                std::fprintf(stderr, "reversi-server did not start:\n%s\n",
                             servers.back()->log().c_str());
                return;
            }
            ports.push_back(servers.back()->port());
        }
        const RunResult run = runLoad(settings, seed, ports);
        // The first size with a median sets the base for the later ones, so the smallest size has
        // to come first for the column to match its heading.
        if (baseAckP50 == 0) {
            baseAckP50 = LoadMetrics::percentile(run.metrics.ackMs, 0.50);
        }
        printRow(label, stored, run, baseAckP50);
    }
    store.reset();
    std::error_code ignored;
    // The error_code overload does not throw, so a leftover file cannot end the bench before the
    // next mode.
    fs::remove_all(setup.folder, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse(argc, argv, settings)) {
        std::fprintf(
            stderr,
            "usage: server_load_bench [--players N] [--seconds S] [--think-ms MIN,MAX]\n"
            "                         [--stored 1000,10000,100000] [--modes sqlite,postgres]\n");
        return 2;
    }
    // Writing to a connection the other side has closed would otherwise kill the process; now the
    // write returns an error.
    std::signal(SIGPIPE, SIG_IGN);
    // Two sockets a player, and the servers inherit the limit.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // A process may raise its soft limit up to the hard one without privileges. The default 1000
    // players need 2000 sockets, more than the common soft limit of 1024.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    // The heading and the table go to stdout and the progress messages to stderr, so the report
    // can be redirected by itself.
    std::printf(
        "%d players in %d matches, thinking %d-%d ms a move, %d s measured after %d s; %s\n\n",
        settings.players, settings.players / 2, settings.thinkMinMs, settings.thinkMaxMs,
        settings.seconds, settings.warmupSeconds, machine().c_str());
    std::printf(
        "| storage | stored matches | players connected | moves/s | ack p50 ms | ack p99 ms | "
        "push p50 ms | push p99 ms | ack p50 / fewest stored | errors | pushes missing |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const std::string& mode : settings.modes) {
        runMode(settings, mode);
    }
    return 0;
}
