/*
 * Runs the engine headless inside the calling process, so a test can drive the game frame by
 * frame. boot() resets the process-wide singletons and builds a Runtime from the options; after
 * that, game time passes when the test calls advance(), advanceFrames() or a gesture. A gesture
 * becomes a ScriptCommand, which perform() stamps with the present time and play() steps through
 * the runtime's InputPlayer until it has played out. The queries at the end read the same
 * singletons the game uses.
 */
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
    // mkdtemp() writes the final name over the X's in place, so it needs the string's own buffer;
    // an empty result means that no directory was made.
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
    // Booting over a running game ends that one first, so one harness can boot many times.
    shutdown();
    error_.clear();
    dataDir_ = options.dataDir;
    // A directory the caller named is left in place by shutdown(), so a later boot can be given
    // the same one; a temporary one is deleted there.
    ownsDataDir_ = dataDir_.empty();
    if (ownsDataDir_)
        dataDir_ = makeTempDir();

    RuntimeOptions run;
    run.headless = true;
    run.fast = options.fast;
    run.offline = options.offline;
    run.seed = options.seed;
    run.dataDir = dataDir_;
    run.assetRoot = options.assetRoot;
    run.windowWidth = options.windowWidth;
    run.windowHeight = options.windowHeight;
    run.traceFile = options.traceFile;
    run.checkAssets = options.checkAssets;
    run.assetPackage = options.assetPackage;
    run.scene = options.scene;

    // Whatever an earlier test left behind does not leak into this one.
    SceneManager::instance().purge();
    FrameClock::instance().reset();
    Trace::instance().setCapture(true);
    Trace::instance().clearCaptured();

    runtime_ = std::make_unique<Runtime>(run);
    if (!runtime_->boot(app)) {
        // Taken before shutdown(), which destroys the runtime being asked.
        error_ = runtime_->errorMessage();
        shutdown();
        return false;
    }
    return true;
}

void Harness::shutdown() {
    // Without a runtime there is nothing to undo, so a second call, or the destructor's after an
    // explicit one, does nothing.
    if (!runtime_)
        return;
    runtime_->shutdown(true);
    // The runtime goes before its data directory is removed below, so it is no longer using the
    // files there.
    runtime_.reset();
    Trace::instance().setCapture(false);
    if (ownsDataDir_ && !dataDir_.empty()) {
        std::error_code ec;
        // Failures land in ec instead of being thrown, which matters because the destructor comes
        // through here.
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
    // Time passes in the background too, though the frame clock stands still there.
    const double target = runtime_->elapsed() + seconds;
    // Only whole frames are stepped: at 1/30 s a frame, advance(0.05) takes two and ends near
    // 0.067. A step() that returns false ends the wait early.
    while (runtime_->elapsed() + kTimeSlack < target && runtime_->step()) {
    }
}

void Harness::advanceFrames(int frames) {
    for (int i = 0; runtime_ && i < frames && runtime_->step(); ++i) {
    }
}

// Pumps the queued input, then steps a frame so that later steps fall due, until the player is
// idle or the game has finished. Needs a runtime; perform() checks for one.
bool Harness::play() {
    InputPlayer& input = runtime_->input();
    while (true) {
        if (!runtime_->pumpInput()) {
            // Copied before cancel(), which empties the player's error. That clearing is needed
            // too: with an error set, pump() would refuse every later gesture.
            error_ = input.error();
            input.cancel();
            return false;
        }
        // A game that ends in the middle of a gesture may leave steps that never fall due, so
        // finished() ends the loop as well.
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

// A path is kept as a name and looked up by the InputPlayer when the gesture starts, in the scene
// running then.
ScriptTarget target(const std::string& path) {
    ScriptTarget t;
    t.name = path;
    return t;
}

ScriptCommand command(ScriptCommand::Kind kind, ScriptTarget where = {}) {
    ScriptCommand c;
    c.kind = kind;
    c.from = std::move(where);
    return c;
}

ScriptCommand dragCommand(ScriptTarget from, ScriptTarget to, int moves, double over) {
    ScriptCommand c = command(ScriptCommand::Kind::Drag, std::move(from));
    c.to = std::move(to);
    // At least one move, because the InputPlayer divides by the count; a negative duration would
    // make the moves due before the gesture's own time.
    c.moves = std::max(1, moves);
    c.over = std::max(0.0, over);
    return c;
}

ScriptCommand moveCommand(ScriptCommand::Kind kind, ScriptTarget where, int moves, double over,
                          float width = 0) {
    ScriptCommand c = command(kind, std::move(where));
    c.moves = std::max(1, moves);
    c.over = std::max(0.0, over);
    c.width = std::max(0.0f, width);
    return c;
}

} // namespace

bool Harness::perform(const ScriptCommand& gesture) {
    if (!runtime_)
        return false;
    ScriptCommand timed = gesture;
    // Overrides any time in the caller's command, so the gesture is due at once.
    timed.time = runtime_->elapsed();
    runtime_->input().add(std::move(timed));
    return play();
}

bool Harness::tap(Vec2 design) {
    return perform(command(ScriptCommand::Kind::Tap, target(design)));
}

bool Harness::tap(const std::string& path) {
    return perform(command(ScriptCommand::Kind::Tap, target(path)));
}

bool Harness::drag(Vec2 from, Vec2 to, int moves, double over) {
    return perform(dragCommand(target(from), target(to), moves, over));
}

bool Harness::drag(const std::string& from, const std::string& to, int moves, double over) {
    return perform(dragCommand(target(from), target(to), moves, over));
}

// The finger stays down after this returns, for moveTo() and rub() to use, until release() or
// cancel(). Starting another touch in the meantime fails.
bool Harness::press(Vec2 design) {
    return perform(command(ScriptCommand::Kind::Press, target(design)));
}

bool Harness::press(const std::string& path) {
    return perform(command(ScriptCommand::Kind::Press, target(path)));
}

bool Harness::moveTo(Vec2 design, int moves, double over) {
    return perform(moveCommand(ScriptCommand::Kind::Move, target(design), moves, over));
}

bool Harness::moveTo(const std::string& path, int moves, double over) {
    return perform(moveCommand(ScriptCommand::Kind::Move, target(path), moves, over));
}

bool Harness::rub(Vec2 centre, int moves, double over, float width) {
    return perform(moveCommand(ScriptCommand::Kind::Rub, target(centre), moves, over, width));
}

bool Harness::rub(const std::string& path, int moves, double over, float width) {
    return perform(moveCommand(ScriptCommand::Kind::Rub, target(path), moves, over, width));
}

bool Harness::release() {
    return perform(command(ScriptCommand::Kind::Release));
}

bool Harness::cancel() {
    return perform(command(ScriptCommand::Kind::Cancel));
}

bool Harness::fingerDown() const {
    return runtime_ && runtime_->input().fingerDown();
}

// The result of perform() is dropped here, as in the lifecycle calls below; a failure shows only
// in error_.
void Harness::key(KeyCode key) {
    ScriptCommand c = command(ScriptCommand::Kind::Key);
    c.key = key;
    perform(c);
}

void Harness::background() {
    perform(command(ScriptCommand::Kind::Background));
}

void Harness::foreground() {
    perform(command(ScriptCommand::Kind::Foreground));
}

void Harness::later(double seconds) {
    ScriptCommand c = command(ScriptCommand::Kind::Later);
    // The delay travels inside the command, whose own time is still now, so the request itself is
    // handed over at once.
    c.later = seconds;
    perform(c);
}

void Harness::deviceReset() {
    perform(command(ScriptCommand::Kind::DeviceReset));
}

bool Harness::shot(const std::string& path) {
    if (!runtime_)
        return false;
    // Goes straight to the runtime instead of through the input queue. "out/start.png" is passed
    // on with the bare name "start.png".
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

// Refers to the Trace's own list, which the next boot() empties: copy it to compare two runs.
const std::vector<std::string>& Harness::trace() const {
    return Trace::instance().captured();
}

bool Harness::ended() const {
    return runtime_ && runtime_->ended();
}

int Harness::exitStatus() const {
    // Also 0 before boot() and after shutdown(), so read the status while the runtime still
    // exists.
    return runtime_ ? runtime_->exitStatus() : 0;
}

} // namespace engine
