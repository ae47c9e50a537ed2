// The soak: the four activities one after another through the level-up popup's
// next, round after round in one process, with memory, the activities' 2 s
// polls and each round's trace checked against the first rounds.
//   bench_soak [--rounds N] [--draw] [--scripts DIR] [--assets DIR] [--traces DIR]
// --draw draws and presents every frame, as in real play, and gives each level's peak
// resident memory against the first level's.
// Exit status 0 when every round passed, 1 when one did not, 2 for a bad option.
#include "SoakRunner.h"
#include "SoakVerdict.h"
#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kDefaultRounds = 50;
constexpr double kMiB = 1024.0 * 1024.0;

struct Arguments {
    int rounds = kDefaultRounds;
    soak::SoakRunner::Options run{SNUGGLE_SOURCE_DIR "/tools/scripts", {}, {}};
};

bool parse(int argc, char** argv, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--draw") {
            out.run.draw = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (option == "--rounds")
            out.rounds = std::atoi(value);
        else if (option == "--scripts")
            out.run.scripts = value;
        else if (option == "--assets")
            out.run.assets = value;
        else if (option == "--traces")
            out.run.traces = value;
        else
            return false;
    }
    return out.rounds > 0;
}

void printRound(const soak::RoundReport& round) {
    std::printf("%5d %7.1f %7.2f %7llu %8.1f %8.1f %9.1f ", round.round, round.simulatedSeconds,
                round.wallSeconds, static_cast<unsigned long long>(round.frames),
                round.memory.residentBytes / kMiB, round.memory.trimmedBytes / kMiB,
                round.memory.heapBytes / kMiB);
    for (const soak::PollWatch::Poll& poll : round.polls)
        std::printf(" %llu", static_cast<unsigned long long>(poll.frames));
    std::printf("%s", !round.compared ? "" : round.sameAsReference ? "  same" : "  DIFFERS");
    std::printf("  peaks[MiB]");
    for (std::size_t peak : round.levelPeakBytes)
        std::printf(" %.1f", peak / kMiB);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parse(argc, argv, arguments)) {
        std::fprintf(stderr,
                     "usage: bench_soak [--rounds N] [--draw] [--scripts DIR] [--assets DIR] "
                     "[--traces DIR]\n");
        return 2;
    }
    // The game's debug lines still reach the trace; the terminal gets the soak's table.
    engine::Log::setEcho(false);
    soak::SoakRunner runner;
    std::string error;
    if (!runner.start(arguments.run, error)) {
        std::fprintf(stderr, "bench_soak: %s\n", error.c_str());
        runner.stop();
        return 1;
    }
    std::printf("round  sim[s] wall[s]  frames rss[MiB] trimmed heap[MiB]  polls (frames after "
                "each level's entry)  trace\n");
    soak::SoakVerdict verdict;
    bool played = true;
    for (int i = 0; i < arguments.rounds && played; ++i) {
        soak::RoundReport round;
        played = runner.playRound(round, error);
        if (played) {
            printRound(round);
            verdict.add(round);
        }
    }
    runner.stop();
    std::printf("%s", verdict.summary().c_str());
    if (!played)
        std::fprintf(stderr, "bench_soak: %s\n", error.c_str());
    const auto failures = verdict.failures();
    for (const std::string& failure : failures)
        std::fprintf(stderr, "bench_soak: %s\n", failure.c_str());
    const bool passed = played && failures.empty();
    std::printf("%s\n", passed ? "soak passed" : "soak FAILED");
    return passed ? 0 : 1;
}
