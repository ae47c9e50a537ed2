#pragma once

#include "MemoryProbe.h"
#include "PollWatch.h"
#include "RoundTrace.h"
#include "ScriptLeg.h"
#include "SoakLegs.h"
#include "engine/runtime/Harness.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace soak {

// What one round left behind.
struct RoundReport {
    int round = 0;
    double simulatedSeconds = 0.0; // menu to menu on the frame clock
    double wallSeconds = 0.0;
    std::uint64_t frames = 0;
    double clock = 0.0;            // the frame clock's reading at the round's end
    std::uint64_t clockFrames = 0; // and the frames it has counted since the launch
    MemorySample memory;           // at the round's end
    std::vector<PollWatch::Poll> polls;
    // Each level's peak resident memory, as found (the level's frames, nothing trimmed).
    std::vector<std::size_t> levelPeakBytes;
    bool compared = false; // against the reference round
    bool sameAsReference = true;
    std::string difference; // the first one, when not the same
};

// Plays the game in one process, round after round: the four activities
// through the level-up popup's next, dress-up's home back to the main menu,
// and from there the menu's play and the selection's choice 1 into house
// cleaning again. Every frame is one step of the real runtime; scene changes,
// the activities' polls and the trace are watched as they happen.
class SoakRunner {
public:
    struct Options {
        std::string scripts; // the folder of the example scripts
        std::string assets;  // empty: the assets beside the program
        std::string traces;  // when set, each round's trace goes there as round-N.trace,
                             // in the form the rounds are compared in
        bool draw = false;   // every frame drawn and presented, as in real play
    };

    // Loads the legs, boots the game on a fresh data directory and waits for
    // the main menu after the splash. False with `error`.
    bool start(const Options& options, std::string& error);
    bool playRound(RoundReport& report, std::string& error);
    void stop() { harness_.shutdown(); }

private:
    static constexpr std::size_t kLegCount = std::size(kLegs);

    bool step(std::string& error);
    void scanTrace();
    bool playLeg(std::size_t index, double anchorNow, std::string& error);
    bool waitForScene(const char* scene, double within, std::string& error);
    bool entered(const char* scene) const;
    void keepTrace(const std::vector<std::string>& records, double start) const;

    engine::Harness harness_;
    std::array<ScriptLeg, kLegCount> legs_;
    PollWatch polls_;
    RoundTrace reference_;
    std::string traceDir_;
    int round_ = 0;
    double menuAt_ = 0.0;       // when the main menu was last entered
    std::size_t traceRead_ = 0; // records of the captured trace already scanned
    std::string scene_;         // the scene entered last
    // Scenes entered during the current leg, with the clock's reading.
    std::vector<std::pair<std::string, double>> entries_;
};

} // namespace soak
