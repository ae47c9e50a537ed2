#include "runtime/ProcessSignals.h"

#include <csignal>
#include <initializer_list>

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
    // SIGHUP: the terminal the game was started from was closed.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &ask, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // SIGXFSZ: a file-size limit (ulimit -f) makes the write fail with EFBIG instead,
    // which the game handles as a full disk.
    for (const int signal : {SIGPIPE, SIGXFSZ})
        sigaction(signal, &ignore, nullptr);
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
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

} // namespace engine
