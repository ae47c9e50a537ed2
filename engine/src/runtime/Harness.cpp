#include "engine/runtime/Harness.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/runtime/Runtime.h"
#include "runtime/InputPlayer.h"
#include "runtime/NodeFinder.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Frame times accumulate a float interval; advance(1.0) must be 30 frames, not 31.
constexpr double kTimeSlack = 1e-6;

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "snuggle-harness-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

Harness::Harness() = default;

Harness::~Harness() {
    shutdown();
}

bool Harness::boot(Application& app, const HarnessOptions& options) {
    shutdown();
    error_.clear();
    dataDir_ = options.dataDir;
    ownsDataDir_ = dataDir_.empty();
    if (ownsDataDir_)
        dataDir_ = makeTempDir();

    RuntimeOptions run;
    run.headless = true;
    run.fast = true;
    run.offline = options.offline;
    run.seed = options.seed;
    run.dataDir = dataDir_;
    run.assetRoot = options.assetRoot;
    run.windowWidth = options.windowWidth;
    run.windowHeight = options.windowHeight;
    run.traceFile = options.traceFile;
    run.checkAssets = options.checkAssets;

    // Whatever an earlier test left behind does not leak into this one.
    SceneManager::instance().purge();
    FrameClock::instance().reset();
    Trace::instance().setCapture(true);
    Trace::instance().clearCaptured();

    runtime_ = std::make_unique<Runtime>(run);
    if (!runtime_->boot(app)) {
        error_ = runtime_->errorMessage();
        shutdown();
        return false;
    }
    return true;
}

void Harness::shutdown() {
    if (!runtime_)
        return;
    runtime_->shutdown(true);
    runtime_.reset();
    Trace::instance().setCapture(false);
    if (ownsDataDir_ && !dataDir_.empty()) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    ownsDataDir_ = false;
}

double Harness::now() const {
    return FrameClock::instance().now();
}

void Harness::advance(double seconds) {
    if (!runtime_)
        return;
    const double target = now() + seconds;
    while (now() + kTimeSlack < target && runtime_->step()) {
    }
}

void Harness::advanceFrames(int frames) {
    for (int i = 0; runtime_ && i < frames && runtime_->step(); ++i) {
    }
}

bool Harness::play() {
    InputPlayer& input = runtime_->input();
    while (true) {
        if (!runtime_->pumpInput()) {
            error_ = input.error();
            input.cancel();
            return false;
        }
        if (input.idle() || runtime_->finished())
            return true;
        runtime_->step();
    }
}

namespace {

ScriptTarget target(Vec2 point) {
    ScriptTarget t;
    t.point = point;
    return t;
}

ScriptTarget target(const std::string& path) {
    ScriptTarget t;
    t.name = path;
    return t;
}

ScriptCommand tapCommand(ScriptTarget where, double time) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Tap;
    command.time = time;
    command.from = std::move(where);
    return command;
}

ScriptCommand dragCommand(ScriptTarget from, ScriptTarget to, int moves, double over, double time) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Drag;
    command.time = time;
    command.from = std::move(from);
    command.to = std::move(to);
    command.moves = std::max(1, moves);
    command.over = std::max(0.0, over);
    return command;
}

} // namespace

bool Harness::tap(Vec2 design) {
    if (!runtime_)
        return false;
    runtime_->input().add(tapCommand(target(design), now()));
    return play();
}

bool Harness::tap(const std::string& path) {
    if (!runtime_)
        return false;
    runtime_->input().add(tapCommand(target(path), now()));
    return play();
}

bool Harness::drag(Vec2 from, Vec2 to, int moves, double over) {
    if (!runtime_)
        return false;
    runtime_->input().add(dragCommand(target(from), target(to), moves, over, now()));
    return play();
}

bool Harness::drag(const std::string& from, const std::string& to, int moves, double over) {
    if (!runtime_)
        return false;
    runtime_->input().add(dragCommand(target(from), target(to), moves, over, now()));
    return play();
}

void Harness::key(KeyCode key) {
    if (!runtime_)
        return;
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Key;
    command.time = now();
    command.key = key;
    runtime_->input().add(command);
    play();
}

bool Harness::shot(const std::string& path) {
    if (!runtime_)
        return false;
    return runtime_->shootNow(path, fs::path(path).filename().string());
}

Layer* Harness::runningLayer() const {
    return NodeFinder::firstLayer(NodeFinder::targetScene());
}

Node* Harness::find(const std::string& path) const {
    return NodeFinder::find(path);
}

RecordingAudioBackend* Harness::recorder() const {
    return AudioEngine::instance().recorder();
}

const std::vector<std::string>& Harness::trace() const {
    return Trace::instance().captured();
}

bool Harness::ended() const {
    return runtime_ && runtime_->ended();
}

int Harness::exitStatus() const {
    return runtime_ ? runtime_->exitStatus() : 0;
}

} // namespace engine
