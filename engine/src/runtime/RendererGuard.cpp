#include "runtime/RendererGuard.h"

#include <iterator>
#include <unistd.h>

namespace engine {

// A desktop run only: a page has no process to end, and Android ends and reports an
// app whose driver crashed itself.
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
RendererGuard::RendererGuard(int, unsigned) {}
RendererGuard::~RendererGuard() = default;
#else

namespace {

volatile std::sig_atomic_t gExitStatus = 1;

// Only write() and _exit() here: the driver may have died holding any lock.
void say(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    const ssize_t ignored = ::write(STDERR_FILENO, text, length);
    (void)ignored;
}

void endTheRun(int signal) {
    say("snugglevale: the renderer could not be made: the graphics driver ");
    say(signal == SIGALRM ? "did not answer within a few seconds"
                          : "crashed (is memory limited? see ulimit -v)");
    say("\n");
    ::_exit(gExitStatus);
}

} // namespace

RendererGuard::RendererGuard(int exitStatus, unsigned seconds) {
    gExitStatus = exitStatus;
    struct sigaction end {};
    end.sa_handler = endTheRun;
    sigemptyset(&end.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &end, &before_[i]);
    ::alarm(seconds);
}

RendererGuard::~RendererGuard() {
    ::alarm(0);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &before_[i], nullptr);
}
#endif

} // namespace engine
