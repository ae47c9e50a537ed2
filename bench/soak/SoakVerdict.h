#pragma once

#include "SoakRunner.h"

#include <string>
#include <vector>

namespace soak {

// Judges the rounds against the first one: memory at each round's end (the
// heap in use, and resident memory once trimmed where it tells the game's
// memory) within 5 % of the first round's, every activity's poll on the 2 s
// grid and on the same frame of its level in every round, and the rounds after
// the second the same as the second, record for record.
class SoakVerdict {
public:
    static constexpr double kMemoryTolerance = 0.05;
    static constexpr double kPollSeconds = 2.0;

    void add(const RoundReport& report);
    // One line per failed criterion; empty when the soak passed.
    std::vector<std::string> failures() const;
    // The figures: memory per round against the first, the poll offsets, the clock's reading of
    // them.
    std::string summary() const;

private:
    std::vector<RoundReport> rounds_;
};

} // namespace soak
