#pragma once

// The main() of the benchmark programs that print a summary of their own.

#include <benchmark/benchmark.h>

namespace bench {

// Runs the benchmarks the command line selects, then `summary` (the program's
// figures against its goals). Status 1 for an option the library does not know.
inline int runThenSummarise(int argc, char** argv, void (*summary)()) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    summary();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
