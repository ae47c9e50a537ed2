// The start of a program, timed from the launch (fork and exec included) to the first
// presented frame that shows a picture (a preloaded SDL_RenderPresent reads each frame
// back and ends the process there), or, for a run that shows none, to its exit; with the
// peak resident memory of each run and the frames presented before the one timed.
//   bench_start [RUNS] -- PROGRAM ARGS... [-- PROGRAM ARGS...]
// Several programs are run in alternating turns (one run of each, again and again), so
// a machine whose load moves treats them alike; the first is then given as a ratio to
// the last, the median of the ratios of each turn's pair and the ratio of the medians.
#include "BenchSamples.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    int framesBefore = 0; // presented before the first that shows a picture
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
    if (in >> ns >> start.framesBefore) {
        start.presented = true;
        start.ms = double(ns) / 1e6;
    }
    return start;
}

struct Program {
    char** command = nullptr;
    std::vector<double> ms;
    std::vector<double> peak;
    std::vector<double> framesBefore;
    int presented = 0;
};

// The programs between the `--`s; each is ended with a null for execv.
std::vector<Program> programsOf(int at, int argc, char** argv) {
    std::vector<Program> programs;
    for (; at < argc; ++at) {
        if (std::strcmp(argv[at], "--") != 0)
            continue;
        argv[at] = nullptr; // ends the program before it
        if (at + 1 < argc && std::strcmp(argv[at + 1], "--") != 0) {
            Program program;
            program.command = argv + at + 1;
            programs.push_back(program);
        }
    }
    return programs;
}

void print(const Program& p, int runs) {
    std::printf("%s\n  %s: median %.1f ms (min %.1f, max %.1f) over %d runs, "
                "frames before it %.0f, peak RSS median %.1f MiB\n",
                p.command[0],
                p.presented == runs ? "start to the first frame that shows a picture"
                : p.presented == 0  ? "start to exit (no frame showed a picture)"
                                    : "start (some runs showed a picture, some not)",
                bench::median(p.ms), bench::percentile(p.ms, 0), bench::percentile(p.ms, 1), runs,
                bench::median(p.framesBefore), bench::median(p.peak));
}

} // namespace

int main(int argc, char** argv) {
    int at = 1;
    int runs = kDefaultRuns;
    if (at < argc && std::string(argv[at]) != "--")
        runs = std::max(1, std::atoi(argv[at++]));
    if (at >= argc || std::string(argv[at]) != "--" || at + 1 >= argc) {
        std::fprintf(stderr, "usage: bench_start [RUNS] -- PROGRAM ARGS... [-- PROGRAM ARGS...]\n");
        return 2;
    }
    std::vector<Program> programs = programsOf(at, argc, argv);
    const std::string resultFile = "/tmp/snuggle-bench-start-" + std::to_string(getpid()) + ".ns";
    for (Program& p : programs)
        launch(p.command, resultFile); // warms the page cache
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        for (Program& p : programs) {
            const Start start = launch(p.command, resultFile);
            p.ms.push_back(start.ms);
            p.peak.push_back(start.peakMiB);
            p.framesBefore.push_back(start.framesBefore);
            p.presented += start.presented;
        }
        if (programs.size() > 1)
            ratios.push_back(programs.front().ms.back() / programs.back().ms.back());
    }
    std::remove(resultFile.c_str());
    for (const Program& p : programs)
        print(p, runs);
    if (programs.size() > 1)
        std::printf("first against last: median of the pairs' ratios %.3f, ratio of the medians "
                    "%.3f\n",
                    bench::median(ratios),
                    bench::median(programs.front().ms) / bench::median(programs.back().ms));
    return 0;
}
