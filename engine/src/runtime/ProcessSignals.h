#pragma once

namespace engine {

// The signals a desktop run answers itself. SIGTERM, SIGINT and SIGHUP only set a flag
// that the frame loop reads, so the run ends between frames as after its last one,
// with the store already consistent; SIGPIPE and SIGXFSZ are ignored, so a closed pipe
// on standard error or on the trace, or a file past the size limit, is a failed write
// the game can handle, not its death.
class ProcessSignals {
public:
    static void install();
    // The SIGTERM, SIGINT or SIGHUP that arrived, or 0.
    static int pending();
    static void clearForTests();
    // "SIGTERM", "SIGINT", "SIGHUP"
    static const char* name(int signal);
};

} // namespace engine
