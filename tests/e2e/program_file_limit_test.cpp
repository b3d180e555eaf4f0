// The program under a file-size limit (ulimit -f): a write past the limit raises SIGXFSZ,
// which ends a program that does not ignore it at once and without a word.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string_view>
#include <vector>

#include "app/PlatformCalls.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "hosts/desktop/DesktopProgram.h"
#include "tests/app/TemporaryDirectory.h"

namespace {

TEST(ProgramUnderAFileSizeLimit, AWritePastTheLimitIsAFailedWriteNotTheEnd) {
    TemporaryDirectory folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program as it starts up, then the store it writes the game to.
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string_view> help{"--help"};
        DesktopProgram::run("reversi", help, in, out, err);
        auto store = engine::SqliteSettingsStore::open(folder.path(), [](const std::string&) {});
        // Below the size of the store file: no write reaches it.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        PlatformCalls::setStore(store.get());
        PlatformCalls::setLogSink([](const std::string&) {});
        PlatformCalls::addCpuData('T');
        const bool keptUnsaved =
            PlatformCalls::hasUnsavedRecords() && PlatformCalls::getCpuData() == "T";
        _exit(keptUnsaved ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
