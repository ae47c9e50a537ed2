#pragma once

#include <csignal>

namespace engine {

// Watches the making of the renderer and its first frame. The graphics driver (Mesa's software one
// under a low `ulimit -v`) may crash inside it or never return; neither may leave a child's parent
// with a dead game and no word, or a frozen one that SIGTERM cannot end, since our SIGTERM only
// sets a flag. While a guard lives, a crash or a wait past its limit writes one line naming the
// renderer and ends the process with `exitStatus`.
class RendererGuard {
public:
    static constexpr unsigned kSeconds = 6;

    RendererGuard(int exitStatus, unsigned seconds = kSeconds);
    ~RendererGuard();
    RendererGuard(const RendererGuard&) = delete;
    RendererGuard& operator=(const RendererGuard&) = delete;

private:
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM};
    struct sigaction before_[sizeof kSignals / sizeof kSignals[0]]{};
};

} // namespace engine
