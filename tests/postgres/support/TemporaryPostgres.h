#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

// A PostgreSQL cluster of its own for a test or a bench run: made by initdb in a fresh
// temporary folder, listening on a free port of 127.0.0.1 only (its socket in that folder),
// reached with a random password. It is stopped and its folder removed when the object goes,
// and also when the process dies first: a guardian shell holds the server and waits on a pipe
// whose only writer is this process.
//
// PostgreSQL refuses to run as root, so a root process runs initdb and the server as an
// unprivileged account (REVERSI_POSTGRES_USER, default "nobody") through setpriv.
class TemporaryPostgres {
  public:
    struct Options {
        // Off for tests: no fsync (a killed test cluster is thrown away anyway). On for the
        // bench, whose figures should include the commit's flush.
        bool durable = false;
        int maxConnections = 200;
    };

    // The folder of initdb, pg_ctl and postgres (REVERSI_POSTGRES_BIN, else the newest
    // /usr/lib/postgresql/N/bin); empty when PostgreSQL is not installed.
    static std::filesystem::path binariesFolder();

    // Null, with the reason in `error`, when the cluster could not be made or did not start.
    static std::unique_ptr<TemporaryPostgres> start(const Options& options, std::string& error);

    ~TemporaryPostgres();
    TemporaryPostgres(const TemporaryPostgres&) = delete;
    TemporaryPostgres& operator=(const TemporaryPostgres&) = delete;

    // Creates an empty database and returns its connection string (with the password).
    std::string createDatabase(const std::string& name);
    std::string connectionString(const std::string& database) const;
    int port() const { return port_; }
    // The server's own log so far, for a failure message.
    std::string serverLog() const;

  private:
    struct Key {};

  public:
    explicit TemporaryPostgres(Key) {}

  private:
    bool launch(const Options& options, std::string& error);

    std::filesystem::path folder_;
    std::string password_;
    int port_ = 0;
    pid_t guardian_ = -1;
    int guardianPipe_ = -1;
};
