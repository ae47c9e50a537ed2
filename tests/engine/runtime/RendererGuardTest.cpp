// A graphics driver that crashes or never returns while the renderer is made: the run
// ends at once, or within the guard's few seconds, with one line that names the renderer.
#include "runtime/RendererGuard.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine::test {
namespace {

struct Ended {
    int status = -1; // the exit status, or -1 when killed by a signal
    std::string said;
};

// Runs `driver` in a child under a guard of `seconds` and reads what it said.
template <class Driver> Ended underGuard(unsigned seconds, Driver driver) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        const RendererGuard guard(1, seconds);
        driver();
        _exit(0);
    }
    close(pipeFds[1]);
    Ended ended;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        ended.said.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

TEST(RendererGuardTest, ADriverThatCrashesOrHangsEndsTheRunWithOneLine) {
    struct Case {
        const char* name;
        void (*driver)();
        const char* said;
    };
    const Case cases[] = {
        {.name = "a crash", .driver = [] { raise(SIGSEGV); }, .said = "crashed"},
        {.name = "an abort", .driver = [] { raise(SIGABRT); }, .said = "crashed"},
        {.name = "a driver that never returns",
         .driver = [] { std::this_thread::sleep_for(std::chrono::seconds(30)); },
         .said = "did not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended ended = underGuard(1, c.driver);
        EXPECT_EQ(ended.status, 1);
        EXPECT_NE(ended.said.find("the renderer could not be made"), std::string::npos)
            << ended.said;
        EXPECT_NE(ended.said.find(c.said), std::string::npos) << ended.said;
    }
}

// Once the renderer is made the guard is gone: no alarm is left armed, and a crash
// afterwards is handled as it was before the guard.
TEST(RendererGuardTest, ARendererMadeInTimeLeavesNothingBehind) {
    EXPECT_EQ(underGuard(1, [] {}).status, 0);
    struct sigaction before {};
    sigaction(SIGSEGV, nullptr, &before);
    { const RendererGuard guard(1, 1); }
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(alarm(0), 0u) << "no alarm left armed";
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler),
              reinterpret_cast<void*>(before.sa_handler));
}

} // namespace
} // namespace engine::test
