/*
 * Collects the rounds' reports and judges them once the run is over. Round 1 is the baseline for
 * memory and polls, while the trace comparison arrives already decided in each report. The list of
 * failures decides the outcome; the summary turns the same reports into figures and judges
 * nothing. Both walk the stored rounds in the order they were added, so round 1 must be added
 * first.
 */
#include "SoakVerdict.h"

#include "engine/director/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace soak {

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kMicro = 1e6;

double frameSeconds() {
    return engine::SceneManager::instance().animationInterval();
}

std::uint64_t framesPerPoll() {
    // Rounded, not truncated: an interval a hair above 1/30 s gives a quotient just under 60,
    // which a plain cast would turn into 59.
    return std::llround(SoakVerdict::kPollSeconds / frameSeconds());
}

double change(std::size_t value, std::size_t first) {
    // Converting before subtracting lets a shrinking value come out negative instead of wrapping:
    // 90 against 100 gives -0.1. A zero baseline yields no change, so it can't fail a round.
    return first == 0 ? 0.0 : (double(value) - double(first)) / double(first);
}

std::string format(const char* pattern, auto... values) {
    // Text past 255 characters is cut. The trace difference is appended outside this call and so
    // keeps its full length.
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// The poll of each level as the first round saw it.
std::map<std::string, std::uint64_t> firstPolls(const RoundReport& first) {
    std::map<std::string, std::uint64_t> polls;
    // A level polled twice in round 1 keeps its first entry here, which leaves the map smaller
    // than the list of polls; the count check then fails round 1 itself.
    for (const PollWatch::Poll& poll : first.polls)
        polls.emplace(poll.level, poll.frames);
    return polls;
}

// The lowest and highest change seen.
struct Range {
    // Starting from zero costs nothing, as round 1 against itself contributes a zero anyway.
    double low = 0.0;
    double high = 0.0;
    void add(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    std::string text() const { return format("%+.2f %% .. %+.2f %%", low * 100, high * 100); }
};

} // namespace

void SoakVerdict::add(const RoundReport& report) {
    rounds_.push_back(report);
}

std::vector<std::string> SoakVerdict::failures() const {
    std::vector<std::string> failed;
    if (rounds_.empty())
        return {"no round was played"};
    const RoundReport& first = rounds_.front();
    const auto expected = firstPolls(first);
    // Round 1 goes through the same checks: its memory changes are zero, but its polls must still
    // lie on the grid.
    for (const RoundReport& round : rounds_) {
        const double rss = change(round.memory.trimmedBytes, first.memory.trimmedBytes);
        const double heap = change(round.memory.heapBytes, first.memory.heapBytes);
        if (MemoryProbe::residentIsTheGames() && std::abs(rss) > kMemoryTolerance)
            failed.push_back(format("round %d: resident memory %+.1f %% against round 1",
                                    round.round, rss * 100));
        if (std::abs(heap) > kMemoryTolerance)
            failed.push_back(
                format("round %d: heap in use %+.1f %% against round 1", round.round, heap * 100));
        // A level without a poll gives the loop below nothing to visit, so the count is what
        // reveals it.
        if (round.polls.size() != expected.size())
            failed.push_back(format("round %d: %zu polls seen, %zu in round 1", round.round,
                                    round.polls.size(), expected.size()));
        for (const PollWatch::Poll& poll : round.polls) {
            const auto want = expected.find(poll.level);
            // Being on the grid is not enough: with 60 frames to a period, a poll at 180 fails if
            // round 1 had it at 120. The lookup is tested before it is dereferenced.
            if (poll.frames % framesPerPoll() != 0 || want == expected.end() ||
                want->second != poll.frames)
                failed.push_back(format("round %d: %s polled %llu frames after its entry",
                                        round.round, poll.level.c_str(),
                                        static_cast<unsigned long long>(poll.frames)));
        }
        // Rounds 1 and 2 come with compared unset, since the reference is only taken from round 2.
        if (round.compared && !round.sameAsReference)
            failed.push_back(format("round %d: not the same as round 2: ", round.round) +
                             round.difference);
    }
    return failed;
}

std::string SoakVerdict::summary() const {
    if (rounds_.empty())
        return {};
    const RoundReport& first = rounds_.front();
    Range found, trimmed, heap;
    double simulated = 0, wall = 0;
    double clockOff = 0; // the clock's reading of a poll span against whole 2 s periods
    int same = 0;
    for (const RoundReport& round : rounds_) {
        found.add(change(round.memory.residentBytes, first.memory.residentBytes));
        trimmed.add(change(round.memory.trimmedBytes, first.memory.trimmedBytes));
        heap.add(change(round.memory.heapBytes, first.memory.heapBytes));
        simulated += round.simulatedSeconds;
        wall += round.wallSeconds;
        // Adds one only for a round that was compared and matched.
        same += round.compared && round.sameAsReference;
        for (const PollWatch::Poll& poll : round.polls) {
            // The integer division drops a partial period before the conversion: 119 frames at 60
            // to a period count as one, and the reading is then measured against 2 s.
            const double periods = double(poll.frames / framesPerPoll());
            clockOff = std::max(clockOff, std::abs(poll.seconds - periods * kPollSeconds));
        }
    }
    std::string out;
    out += format("rounds %zu, simulated %.0f s (%.2f h), wall %.1f s (%.0f x real time)\n",
                  rounds_.size(), simulated, simulated / 3600, wall,
                  wall > 0 ? simulated / wall : 0.0);
    out += "at the rounds' ends, against round 1:\n";
    out += format("  resident, trimmed:  %7.1f MiB in round 1, %s\n",
                  first.memory.trimmedBytes / kMiB, trimmed.text().c_str());
    out += format("  resident, as found: %7.1f MiB in round 1, %s\n",
                  first.memory.residentBytes / kMiB, found.text().c_str());
    if (!MemoryProbe::residentIsTheGames())
        out +=
            "  (resident memory is not judged under ASan: it holds the sanitizer's quarantine)\n";
    out += format("  heap in use:        %7.1f MiB in round 1, %s (%s)\n",
                  first.memory.heapBytes / kMiB, heap.text().c_str(), MemoryProbe::heapSource());
    if (!first.levelPeakBytes.empty()) {
        // The first level's peak is the yardstick: later levels and rounds should not
        // pile up memory on top of it.
        const double yardstick = double(first.levelPeakBytes.front());
        // Round 1's first level takes part in the search, so the highest peak is never below the
        // yardstick.
        double highest = 0;
        for (const RoundReport& round : rounds_)
            for (std::size_t peak : round.levelPeakBytes)
                highest = std::max(highest, double(peak));
        out += format("  peak resident, as found: first level %.1f MiB, highest %.1f MiB "
                      "(%+.1f %%)\n",
                      yardstick / kMiB, highest / kMiB, (highest / yardstick - 1) * 100);
    }
    out += "polls finding the banner closed, frames after the level's entry:";
    for (const PollWatch::Poll& poll : first.polls)
        out += " " + poll.level + " " + std::to_string(poll.frames);
    out +=
        format("\n  the frame clock reads those spans off whole 2 s periods by at most %.3f us\n",
               clockOff * kMicro);
    const RoundReport& last = rounds_.back();
    // The rounded rate gives the ideal time: at 30 frames a second, 9000 frames make 300 s, and
    // whatever the clock reads beyond that is the drift printed below.
    const double nominal = double(last.clockFrames) / std::round(1.0 / frameSeconds());
    out += format("  the frame clock after %llu frames reads %.6f s, %.3f ms past whole 1/30 s "
                  "frames (the interval is a float)\n",
                  static_cast<unsigned long long>(last.clockFrames), last.clock,
                  (last.clock - nominal) * 1e3);
    // The guard keeps the unsigned subtraction from wrapping when fewer than two rounds were
    // played.
    out += format("rounds 3.. the same as round 2, record for record: %d of %zu\n", same,
                  rounds_.size() > 2 ? rounds_.size() - 2 : 0);
    return out;
}

} // namespace soak
