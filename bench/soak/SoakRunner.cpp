#include "SoakRunner.h"

#include "app/GameApplication.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/runtime/Runtime.h"
#include "runtime/InputPlayer.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace soak {

namespace {

// The splash hands over to the main menu within this.
constexpr double kLaunchSeconds = 10.0;
// A leaving tap changes the scene within this.
constexpr double kSceneChangeSeconds = 5.0;
// The round ends this long after the menu's entry: the fade into the menu is
// over and the dress-up is gone (the next round's first tap comes 3.5 s in).
constexpr double kSettleSeconds = 3.0;
// A line due this much before the frame it is queued in comes too late.
constexpr double kLateSlack = 1e-6;

constexpr const char* kSceneRecord = "\"kind\":\"scene\",\"class\":\"";

double frameSeconds() {
    return engine::SceneManager::instance().animationInterval();
}

double now() {
    return engine::FrameClock::instance().now();
}

} // namespace

bool SoakRunner::start(const Options& options, std::string& error) {
    for (std::size_t i = 0; i < kLegCount; ++i)
        if (!legs_[i].load(options.scripts + "/" + kLegs[i].script, kLegs[i], error))
            return false;
    traceDir_ = options.traces;
    engine::HarnessOptions boot;
    boot.assetRoot = options.assets;
    boot.fast = !options.draw;
    if (!harness_.boot(*snugglevale::nativeInit(), boot)) {
        error = "the game does not start: " + harness_.lastError();
        return false;
    }
    // The scripts start at a first launch: the menu's entry after the splash is
    // where the first leg's lines are anchored.
    if (!waitForScene(kMenuScene, kLaunchSeconds, error))
        return false;
    legs_[0].setAnchor(menuAt_);
    return true;
}

bool SoakRunner::step(std::string& error) {
    if (!harness_.runtime().step()) {
        error = "the run stopped at " + std::to_string(now()) +
                " s: " + harness_.runtime().errorMessage();
        return false;
    }
    scanTrace();
    polls_.observe(harness_.runningLayer(), scene_, engine::FrameClock::instance().frames(), now());
    return true;
}

// The scene records written since the last look.
void SoakRunner::scanTrace() {
    const std::vector<std::string>& records = harness_.trace();
    for (; traceRead_ < records.size(); ++traceRead_) {
        const std::string& record = records[traceRead_];
        const std::size_t at = record.find(kSceneRecord);
        if (at == std::string::npos)
            continue;
        const std::size_t from = at + std::char_traits<char>::length(kSceneRecord);
        scene_ = record.substr(from, record.find('"', from) - from);
        entries_.emplace_back(scene_, now());
        if (scene_ == kMenuScene)
            menuAt_ = now();
    }
}

bool SoakRunner::entered(const char* scene) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [scene](const auto& entry) { return entry.first == scene; });
}

bool SoakRunner::waitForScene(const char* scene, double within, std::string& error) {
    const double until = now() + within;
    while (!entered(scene)) {
        if (now() > until) {
            error = "no " + std::string(scene) + " by " + std::to_string(now()) + " s (in " +
                    scene_ + ")";
            return false;
        }
        if (!step(error))
            return false;
    }
    return true;
}

bool SoakRunner::playLeg(std::size_t index, double anchorNow, std::string& error) {
    const SoakLeg& leg = kLegs[index];
    const ScriptLeg& lines = legs_[index];
    if (lines.firstAt(anchorNow) + kLateSlack < now()) {
        error = std::string(leg.script) + ": its first line would come too late";
        return false;
    }
    const std::string levelBefore = scene_;
    entries_.clear();
    lines.schedule(harness_.runtime().input(), anchorNow);
    while (!harness_.runtime().input().idle())
        if (!step(error))
            return false;
    if (levelBefore != leg.level && !entered(leg.level)) {
        error = std::string(leg.script) + " never reached " + leg.level;
        return false;
    }
    return waitForScene(leg.next, kSceneChangeSeconds, error);
}

void SoakRunner::keepTrace(const std::vector<std::string>& records, double start) const {
    if (traceDir_.empty())
        return;
    std::ofstream out(traceDir_ + "/round-" + std::to_string(round_) + ".trace");
    for (const std::string& record : records)
        out << RoundTrace::normalise(record, start, frameSeconds()) << '\n';
}

bool SoakRunner::playRound(RoundReport& report, std::string& error) {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::uint64_t framesStart = engine::FrameClock::instance().frames();
    const double roundStart = menuAt_;
    report.round = ++round_;
    double anchor = menuAt_;
    for (std::size_t i = 0; i < kLegCount; ++i) {
        MemoryProbe::resetPeak();
        if (!playLeg(i, anchor, error)) {
            error = "round " + std::to_string(round_) + ": " + error;
            return false;
        }
        report.levelPeakBytes.push_back(MemoryProbe::peakResidentBytes());
        anchor = legs_[i].leaveAt(anchor);
    }
    // Dress-up's home has opened the menu: the next round starts there.
    while (now() + kLateSlack < menuAt_ + kSettleSeconds)
        if (!step(error))
            return false;

    report.simulatedSeconds = menuAt_ - roundStart;
    report.frames = engine::FrameClock::instance().frames() - framesStart;
    report.clock = now();
    report.clockFrames = engine::FrameClock::instance().frames();
    report.polls = polls_.take();
    const std::vector<std::string>& records = harness_.trace();
    keepTrace(records, roundStart);
    if (round_ == 2) {
        reference_.setReference(records, roundStart, frameSeconds());
    } else if (reference_.hasReference()) {
        report.compared = true;
        report.sameAsReference =
            reference_.matches(records, roundStart, frameSeconds(), report.difference);
    }
    // The harness keeps every trace record and the silent recorder every sound
    // call in memory, for tests to read: a round's are read, so let them go.
    engine::Trace::instance().clearCaptured();
    traceRead_ = 0;
    if (engine::RecordingAudioBackend* recorder = harness_.recorder())
        recorder->clearRecords();
    report.memory = MemoryProbe::sample();
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return true;
}

} // namespace soak
