// The start of the game, timed from the launch (fork and exec included) to the first
// frame presented (a preloaded SDL_RenderPresent ends the process there), or, for a
// run that presents nothing, to its exit; with the peak resident memory of each run.
//   bench_start [RUNS] -- PROGRAM ARGS...     (default 15 runs; median, min and max)
#include "BenchSamples.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDefaultRuns = 15;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct Start {
    bool presented = false;
    double ms = 0;
    double peakMiB = 0;
};

Start launch(char** command, const std::string& resultFile) {
    std::remove(resultFile.c_str());
    const long long started = monotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        setenv("SNUGGLE_LAUNCH_NS", std::to_string(started).c_str(), 1);
        setenv("SNUGGLE_FIRST_PRESENT_FILE", resultFile.c_str(), 1);
        setenv("LD_PRELOAD", SNUGGLE_FIRST_PRESENT_LIBRARY, 1);
        // The game's lines would only slow the run down and hide the figures.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execv(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Start start;
    start.ms = double(monotonicNs() - started) / 1e6;
    start.peakMiB = double(usage.ru_maxrss) / 1024.0;
    std::ifstream in(resultFile);
    long long ns = 0;
    if (in >> ns) {
        start.presented = true;
        start.ms = double(ns) / 1e6;
    }
    return start;
}

} // namespace

int main(int argc, char** argv) {
    int at = 1;
    int runs = kDefaultRuns;
    if (at < argc && std::string(argv[at]) != "--")
        runs = std::max(1, std::atoi(argv[at++]));
    if (at >= argc || std::string(argv[at]) != "--" || at + 1 >= argc) {
        std::fprintf(stderr, "usage: bench_start [RUNS] -- PROGRAM ARGS...\n");
        return 2;
    }
    char** command = argv + at + 1;
    const std::string resultFile = "/tmp/snuggle-bench-start-" + std::to_string(getpid()) + ".ns";
    std::vector<double> ms, peak;
    int presented = 0;
    launch(command, resultFile); // warms the page cache
    for (int i = 0; i < runs; ++i) {
        const Start start = launch(command, resultFile);
        ms.push_back(start.ms);
        peak.push_back(start.peakMiB);
        presented += start.presented;
    }
    std::remove(resultFile.c_str());
    std::printf("%s: median %.1f ms (min %.1f, max %.1f) over %d runs, peak RSS median %.1f MiB\n",
                presented == runs ? "start to the first frame presented"
                : presented == 0  ? "start to exit (nothing presented)"
                                  : "start (some runs presented, some not)",
                bench::median(ms), bench::percentile(ms, 0), bench::percentile(ms, 1), runs,
                bench::median(peak));
    return 0;
}
