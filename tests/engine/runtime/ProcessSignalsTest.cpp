// The signals a family's machine sends a desktop run: a closed terminal ends it as a
// polite stop does, and a file-size limit fails a write instead of killing the game.
#include "runtime/ProcessSignals.h"

#include "engine/files/AtomicFile.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::test {
namespace {

// The run ends between frames on each of these, named in its end record.
TEST(ProcessSignalsTest, AClosedTerminalStopsTheRunAsSigtermDoes) {
    struct Stop {
        int signal;
        const char* name;
    };
    const Stop stops[] = {
        {.signal = SIGTERM, .name = "SIGTERM"},
        {.signal = SIGINT, .name = "SIGINT"},
        {.signal = SIGHUP, .name = "SIGHUP"},
    };
    ProcessSignals::install();
    for (const Stop& stop : stops) {
        ProcessSignals::clearForTests();
        ASSERT_EQ(raise(stop.signal), 0);
        EXPECT_EQ(ProcessSignals::pending(), stop.signal) << stop.name;
        EXPECT_STREQ(ProcessSignals::name(stop.signal), stop.name);
    }
    ProcessSignals::clearForTests();
}

// ulimit -f: a write past the limit must not end the game by SIGXFSZ (which left the
// .part file behind); it fails, as on a full disk.
TEST(ProcessSignalsTest, AWritePastTheFileSizeLimitFailsAndLeavesNoPart) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "snuggle-fsize-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string photo = pattern + "/GalleryImageName.png";
    enum Outcome { kFailedCleanly, kWritten, kPartLeft };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProcessSignals::install();
        const rlimit small{.rlim_cur = 4096, .rlim_max = 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        std::string error;
        if (AtomicFile::writeFile(photo, std::string(64 * 1024, 'x'), error))
            _exit(kWritten);
        for (const auto& entry : std::filesystem::directory_iterator(pattern))
            if (entry.path().filename().string().find("part") != std::string::npos)
                _exit(kPartLeft);
        _exit(kFailedCleanly);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::filesystem::remove_all(pattern);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kFailedCleanly) << "1: written past the limit, 2: a part left";
}

} // namespace
} // namespace engine::test
