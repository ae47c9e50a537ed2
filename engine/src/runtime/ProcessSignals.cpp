#include "runtime/ProcessSignals.h"

#include <csignal>

namespace engine {

namespace {

volatile std::sig_atomic_t gPending = 0;

void remember(int signal) {
    gPending = signal;
}

} // namespace

void ProcessSignals::install() {
    struct sigaction ask {};
    ask.sa_handler = remember;
    sigemptyset(&ask.sa_mask);
    // Writes and reads go on after the handler; the loop sees the flag between frames.
    ask.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &ask, nullptr);
    sigaction(SIGINT, &ask, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int ProcessSignals::pending() {
    return gPending;
}

void ProcessSignals::clearForTests() {
    gPending = 0;
}

const char* ProcessSignals::name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    default:
        return "signal";
    }
}

} // namespace engine
