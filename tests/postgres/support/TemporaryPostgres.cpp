/*
 * Builds a throwaway PostgreSQL cluster: initdb fills a temporary folder, a guardian shell runs
 * the server as its child, and launch() polls until a client can log in. This process holds the
 * write end of a pipe that is the guardian's stdin. Closing it, in the destructor or by the death
 * of this process, makes the guardian stop the server and delete the folder. Under root, initdb
 * and the server run as an unprivileged account while the guardian stays root. Connection strings
 * depend on the password and port that launch() sets.
 */
#include "tests/postgres/support/TemporaryPostgres.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <pqxx/pqxx>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// initdb creates this role and connectionString() logs in as it, so the two must agree.
const char* const kSuperuser = "reversi";

// The account PostgreSQL runs as when this process is root.
struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    // While false, commands run unwrapped and files keep their owner; the ids above count only
    // when it is true.
    bool needed = false;
};

bool unprivilegedAccount(Account& account, std::string& error) {
    // PostgreSQL refuses to run as root; any other user can run it directly.
    if (geteuid() != 0) {
        return true;
    }
    const char* chosen = std::getenv("REVERSI_POSTGRES_USER");
    // An empty variable counts as unset, and both fall back to "nobody".
    const std::string name = chosen != nullptr && *chosen != '\0' ? chosen : "nobody";
    const passwd* entry = getpwnam(name.c_str());
    // An account with uid 0 is root under another name, so it is turned down as well.
    if (entry == nullptr || entry->pw_uid == 0) {
        error = "no unprivileged account \"" + name + "\" to run PostgreSQL as (REVERSI_POSTGRES_USER)";
        return false;
    }
    account = {entry->pw_uid, entry->pw_gid, true};
    return true;
}

// The command as given, or wrapped to drop root for it.
std::vector<std::string> asAccount(const Account& account, std::vector<std::string> command) {
    if (!account.needed) {
        return command;
    }
    // The full path is needed because posix_spawn does not search PATH. The "--" keeps setpriv
    // from reading the command's own flags, such as -D, as its options.
    std::vector<std::string> wrapped{"/usr/bin/setpriv",
                                     "--reuid=" + std::to_string(account.uid),
                                     "--regid=" + std::to_string(account.gid), "--clear-groups",
                                     "--"};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

struct Spawned {
    pid_t pid = -1;
};

// Starts `command` with stdin from `input` (or /dev/null) and stdout and stderr to `log`.
Spawned spawn(std::vector<std::string> command, int input, const std::filesystem::path& log,
              bool ownSession) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        // The duplicate does not inherit close-on-exec, so the child keeps its stdin even though
        // the pipe itself is opened with O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Actions run in the order they were added, so stdout already points to the log when stderr is
    // copied from it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownSession) {
        // Out of the test's process group, so that a kill of the group leaves the guardian
        // alive to stop the server and clean up.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
    std::vector<char*> argv;
    for (std::string& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    Spawned spawned;
    if (posix_spawn(&spawned.pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) {
        spawned.pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

int runToEnd(std::vector<std::string> command, const std::filesystem::path& log) {
    const Spawned child = spawn(std::move(command), -1, log, false);
    if (child.pid < 0) {
        return -1;
    }
    int status = 0;
    // A child killed by a signal has no exit status and counts as a failure, like one that did not
    // start.
    if (waitpid(child.pid, &status, 0) != child.pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::string randomPassword() {
    std::random_device source;  // the OS's random source
    static const char digits[] = "0123456789abcdef";
    std::string password;
    for (int i = 0; i < 32; ++i) {
        // 16 choices are 4 bits, so 32 digits make a password of 128 bits.
        password.push_back(digits[source() % 16]);
    }
    return password;
}

// A port nobody listens on just now; the server may still lose it to a race, so the caller
// retries.
int freePort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one, which getsockname() then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // The port has to be released before the server can bind it.
    close(probe);
    return port;
}

std::string readFile(const std::filesystem::path& path) {
    // A file that does not exist yet reads as empty, which the polling in launch() relies on.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Holds the server as its child; when the pipe on its stdin closes (this process is done or
// dead) it asks the server for a fast shutdown, waits for it and removes the folder.
const char* const kGuardianScript = R"(folder=$1; shift
"$@" >>"$folder/server.log" 2>&1 &
server=$!
read ignored
kill -INT "$server" 2>/dev/null
wait "$server"
rm -rf "$folder")";

}  // namespace

std::filesystem::path TemporaryPostgres::binariesFolder() {
    namespace fs = std::filesystem;
    auto usable = [](const fs::path& folder) {
        // The error_code overloads turn an unreadable or missing folder into false instead of an
        // exception.
        std::error_code ignored;
        return fs::exists(folder / "initdb", ignored) && fs::exists(folder / "postgres", ignored);
    };
    if (const char* chosen = std::getenv("REVERSI_POSTGRES_BIN"); chosen != nullptr && *chosen) {
        // A folder chosen by hand is final: if it lacks the programs the result is empty, with no
        // search elsewhere.
        return usable(chosen) ? fs::path(chosen) : fs::path();
    }
    fs::path best;
    int bestVersion = -1;
    std::error_code error;
    // Without this directory the iterator starts at its end, so the loop is skipped and the result
    // stays empty.
    for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        const long version = std::strtol(name.c_str(), &end, 10);
        // Versions compare as numbers, so 16 beats 9, which a text comparison would get wrong. A
        // name with anything after the digits is passed over.
        if (end != name.c_str() && *end == '\0' && version > bestVersion &&
            usable(entry.path() / "bin")) {
            bestVersion = static_cast<int>(version);
            best = entry.path() / "bin";
        }
    }
    return best;
}

std::unique_ptr<TemporaryPostgres> TemporaryPostgres::start(const Options& options,
                                                            std::string& error) {
    // A port taken between the probe and the server's bind costs one more try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each try gets a new object, since a failed launch can leave a folder, a pipe and a
        // guardian for the destructor to clear away. `error` keeps the reason of the last try.
        auto cluster = std::make_unique<TemporaryPostgres>(Key{});
        if (cluster->launch(options, error)) {
            return cluster;
        }
    }
    return nullptr;
}

bool TemporaryPostgres::launch(const Options& options, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path bin = binariesFolder();
    if (bin.empty()) {
        error = "PostgreSQL's programs (initdb, postgres) are not installed";
        return false;
    }
    Account account;
    if (!unprivilegedAccount(account, error)) {
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "reversi-pg-XXXXXX").string();
    // mkdtemp writes the real name over the X's in `pattern` and makes the folder with access for
    // its owner alone.
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a temporary folder for PostgreSQL";
        return false;
    }
    // Set only once the folder exists, because the destructor deletes whatever this names.
    folder_ = pattern;
    // Root owns the new folder, and the unprivileged account could not enter it without this.
    if (account.needed && chown(folder_.c_str(), account.uid, account.gid) != 0) {
        error = "cannot hand " + folder_.string() + " to the PostgreSQL account";
        return false;
    }

    password_ = randomPassword();
    const fs::path passwordFile = folder_ / "password";
    {
        // O_EXCL insists on a new file and 0600 hides it from other users. It then changes owner,
        // since initdb reads it under the other account.
        const int file = open(passwordFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool written = file >= 0 && write(file, password_.data(), password_.size()) ==
                                              static_cast<ssize_t>(password_.size());
        if (file >= 0) {
            close(file);
        }
        if (!written || (account.needed && chown(passwordFile.c_str(), account.uid, account.gid) != 0)) {
            error = "cannot write the cluster's password file";
            return false;
        }
    }
    const fs::path data = folder_ / "data";
    // Both kinds of connection ask for the password, even from this machine. --no-sync skips
    // flushing to disk, which a disposable cluster can do without.
    const int made = runToEnd(asAccount(account, {(bin / "initdb").string(), "-D", data.string(),
                                                  "-U", kSuperuser,
                                                  "--pwfile=" + passwordFile.string(),
                                                  "--auth-local=scram-sha-256",
                                                  "--auth-host=scram-sha-256", "-E", "UTF8",
                                                  "--no-locale", "--no-sync"}),
                              folder_ / "initdb.log");
    // Removed whether or not initdb succeeded; from here on the plain password is taken from
    // `password_`.
    fs::remove(passwordFile);
    if (made != 0) {
        error = "initdb failed:\n" + readFile(folder_ / "initdb.log");
        return false;
    }

    // Chosen after the slow initdb, to leave other programs little time to take the port.
    port_ = freePort();
    std::vector<std::string> server{(bin / "postgres").string(),
                                    "-D", data.string(),
                                    "-p", std::to_string(port_),
                                    "-k", folder_.string(),
                                    "-c", "listen_addresses=127.0.0.1",
                                    "-c", "max_connections=" + std::to_string(options.maxConnections)};
    // Turning these off is faster but can ruin the data in a system crash, so `durable` keeps
    // PostgreSQL's defaults.
    if (!options.durable) {
        for (const char* setting : {"fsync=off", "full_page_writes=off"}) {
            server.insert(server.end(), {"-c", setting});
        }
    }
    // After the script, sh takes "guardian" as $0 and the folder as $1; the script's shift then
    // leaves just the server's command in "$@".
    std::vector<std::string> guardian{"/bin/sh", "-c", kGuardianScript, "guardian", folder_.string()};
    // Only the server drops root; the guardian needs its rights to signal the server and delete
    // the folder.
    for (const std::string& part : asAccount(account, server)) {
        guardian.push_back(part);
    }
    int ends[2];
    // Close-on-exec keeps the write end out of the guardian and other spawned programs. A copy
    // held there would keep the pipe open, and the guardian would never see it close.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = "cannot make the guardian's pipe";
        return false;
    }
    const Spawned started = spawn(guardian, ends[0], folder_ / "guardian.log", true);
    close(ends[0]);
    // Stored before the check for failure, so the destructor closes it on that path too.
    guardianPipe_ = ends[1];
    guardian_ = started.pid;
    if (guardian_ < 0) {
        error = "cannot start PostgreSQL's guardian shell";
        return false;
    }

    // Ready once a client gets in; ASan builds and a busy machine make the start slow.
    for (int tries = 0; tries < 600; ++tries) {
        try {
            // Throws until the server accepts logins. 600 tries 50 ms apart give it at least 30 s.
            pqxx::connection probe(connectionString("postgres"));
            return true;
        } catch (const std::exception&) {
        }
        // Waiting cannot help once the port is lost, so this gives up early and start() tries
        // again with another.
        if (serverLog().find("could not create any TCP/IP sockets") != std::string::npos) {
            error = "PostgreSQL could not listen on port " + std::to_string(port_);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "PostgreSQL did not start:\n" + serverLog();
    return false;
}

TemporaryPostgres::~TemporaryPostgres() {
    // This must come before the wait: the guardian ends only after its stdin closes, so the other
    // order would hang.
    if (guardianPipe_ >= 0) {
        close(guardianPipe_);
    }
    if (guardian_ > 0) {
        int status = 0;
        // The guardian deletes the folder as its last step, so the server has ended by the time
        // this returns.
        waitpid(guardian_, &status, 0);
    } else if (!folder_.empty()) {
        // No guardian ever ran, so the folder is deleted here.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string TemporaryPostgres::connectionString(const std::string& database) const {
    // The password is hex, so it needs no escaping in the address.
    return "postgresql://" + std::string(kSuperuser) + ":" + password_ + "@127.0.0.1:" +
           std::to_string(port_) + "/" + database;
}

std::string TemporaryPostgres::createDatabase(const std::string& name) {
    pqxx::connection admin(connectionString("postgres"));
    // CREATE DATABASE cannot run inside a transaction block, which an ordinary pqxx transaction
    // would open.
    pqxx::nontransaction work(admin);
    work.exec0("CREATE DATABASE " + work.quote_name(name));
    return connectionString(name);
}

std::string TemporaryPostgres::serverLog() const { return readFile(folder_ / "server.log"); }
