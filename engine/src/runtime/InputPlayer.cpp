/*
 * Plays scripted touches, keys and lifecycle events into the running game. add() queues commands
 * by time; pump() turns each due command into a Gesture, a list of timed steps, and fires the
 * steps as they fall due. Points stay in design units until fire() converts them for the view.
 * pressed_ and fingerGoal_ run ahead, changing when a gesture starts, while touchDown_ and
 * touchAt_ follow the events actually fired. After a failure error_ stays set and pump() plays
 * nothing until clear() or cancel().
 */
#include "runtime/InputPlayer.h"

#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"

#include <algorithm>

namespace engine {

namespace {

// Frame times accumulate a float interval; a step due "at 1.0" must fire in
// the frame whose time reads 0.99999..., not one frame late.
constexpr double kTimeSlack = 1e-6;

const char* phaseName(int phase) {
    // Indexed by the value of Step::Phase, so the two orders must match. Lifecycle has no entry:
    // fire() returns before it would look one up.
    static constexpr const char* names[] = {
        "touch_began", "touch_moved", "touch_ended", "touch_cancelled",
        "key_down",    "key_up",      "shot"};
    return names[phase];
}

// Move i of n (1-based) is due at this fraction of the gesture's duration.
float fraction(int i, int n) {
    return static_cast<float>(i) / static_cast<float>(n);
}

} // namespace

void InputPlayer::add(ScriptCommand command) {
    // upper_bound places a command behind those with the same time, so commands due together play
    // in the order they were added.
    auto at = std::upper_bound(waiting_.begin(), waiting_.end(), command.time,
                               [](double t, const ScriptCommand& c) { return t < c.time; });
    waiting_.insert(at, std::move(command));
}

void InputPlayer::clear() {
    waiting_.clear();
    active_.clear();
    error_.clear();
    pressed_ = false;
    touchDown_ = false;
}

void InputPlayer::cancel() {
    View* view = SceneManager::instance().view();
    // The game hears of a cancelled touch at the last point sent, so whatever was following the
    // finger is not left waiting for its end.
    if (touchDown_ && view) {
        const Vec2 p = view->convertToView(touchAt_);
        view->handleTouchCancelled(kTouchId, p.x, p.y);
    }
    clear();
}

bool InputPlayer::fail(int line, const std::string& what) {
    error_ = line > 0 ? "script line " + std::to_string(line) + ": " : std::string();
    error_ += what;
    return false;
}

// A name becomes a point once, when its gesture starts, so a node that moves afterwards is not
// followed. Without a resolver every name fails.
std::optional<Vec2> InputPlayer::resolve(const ScriptTarget& target, int line) {
    if (!target.named())
        return target.point;
    std::optional<Vec2> found = resolver_ ? resolver_(target.name) : std::nullopt;
    if (!found)
        fail(line, "no node '" + target.name + "' in the running scene");
    return found;
}

// A script's lines were checked when it was read; the harness's gestures are
// checked here, when they start.
bool InputPlayer::fits(const ScriptCommand& command) {
    std::string message = Script::verbName(command.kind);
    if (command.startsTouch() && pressed_)
        return fail(
            command.line,
            message.append(" while the pressed finger is down (release or cancel it first)"));
    if (command.usesFinger() && !pressed_)
        return fail(command.line, message.append(" with no finger down (press one first)"));
    return true;
}

// Works out every point before the gesture is queued, so one whose target is not found sends none
// of its events.
bool InputPlayer::start(const ScriptCommand& command, std::uint64_t frame) {
    using Phase = Step::Phase;
    using Kind = ScriptCommand::Kind;
    if (!fits(command))
        return false;
    Gesture gesture;
    gesture.command = command;
    gesture.lastFrame = frame;
    const double t = command.time;
    std::vector<Step>& steps = gesture.steps;
    switch (command.kind) {
    case Kind::Tap: {
        const auto at = resolve(command.from, command.line);
        if (!at)
            return false;
        // Both steps are due at t, but the true flag holds the end back to a later frame, so the
        // game runs with the finger down in between.
        steps = {{Phase::Began, t, false, *at}, {Phase::Ended, t, true, *at}};
        break;
    }
    case Kind::Drag: {
        const auto from = resolve(command.from, command.line);
        if (!from)
            return false;
        const auto to = resolve(command.to, command.line);
        if (!to)
            return false;
        steps.push_back({Phase::Began, t, false, *from});
        for (int i = 1; i <= command.moves; ++i) {
            const float f = fraction(i, command.moves);
            // Four moves from x = 0 to 100 over 1 s go to 25, 50, 75 and 100, a quarter of a
            // second apart. The last takes the target itself, so rounding cannot make it miss.
            const Vec2 p = i == command.moves ? *to : *from + (*to - *from) * f;
            steps.push_back({Phase::Moved, t + command.over * f, false, p});
        }
        // Due at t, yet it comes last: play() takes the steps in order, and the flag asks for a
        // frame after the final move's.
        steps.push_back({Phase::Ended, t, true, *to});
        break;
    }
    case Kind::Press: {
        const auto at = resolve(command.from, command.line);
        if (!at)
            return false;
        steps = {{Phase::Began, t, false, *at}};
        // Set now and not when the touch fires, so a move or release due in the same pump passes
        // fits().
        pressed_ = true;
        fingerGoal_ = *at;
        break;
    }
    case Kind::Move: {
        // From where the finger will be when the lines before have played.
        const auto to = resolve(command.from, command.line);
        if (!to)
            return false;
        const Vec2 from = fingerGoal_;
        for (int i = 1; i <= command.moves; ++i) {
            const float f = fraction(i, command.moves);
            const Vec2 p = i == command.moves ? *to : from + (*to - from) * f;
            steps.push_back({Phase::Moved, t + command.over * f, false, p});
        }
        fingerGoal_ = *to;
        break;
    }
    case Kind::Rub: {
        // Left and right of the centre in turn, so every move crosses it.
        const auto centre = resolve(command.from, command.line);
        if (!centre)
            return false;
        const float half = command.width / 2;
        for (int i = 1; i <= command.moves; ++i) {
            // A width of 40 around x = 100 gives 80, 120, 80 and so on; an odd number of moves
            // ends on the left.
            const Vec2 p{centre->x + (i % 2 == 1 ? -half : half), centre->y};
            steps.push_back(
                {Phase::Moved, t + command.over * fraction(i, command.moves), false, p});
        }
        // back() needs at least one step, so moves must be 1 or more.
        fingerGoal_ = steps.back().point;
        break;
    }
    case Kind::Release:
    case Kind::Cancel:
        // Lifts the finger where the last started move will end, which it may not have reached
        // yet.
        steps = {{command.kind == Kind::Release ? Phase::Ended : Phase::Cancelled, t, false,
                  fingerGoal_}};
        // The next touch is accepted from here on, though the finger may still be down; pump()
        // holds its first step back until this gesture is done.
        pressed_ = false;
        break;
    case Kind::Key:
        steps = {{Phase::KeyDown, t, false, {}}, {Phase::KeyUp, t, true, {}}};
        break;
    case Kind::Shot:
        steps = {{Phase::Shot, t, false, {}}};
        break;
    case Kind::Background:
    case Kind::Foreground:
    case Kind::DeviceReset:
    case Kind::Later:
        // One step is enough: fire() hands the whole command to the lifecycle callback, which
        // tells the kinds apart.
        steps = {{Phase::Lifecycle, t, false, {}}};
        break;
    }
    active_.push_back(std::move(gesture));
    return true;
}

void InputPlayer::fire(const Gesture& gesture, const Step& step) {
    using Phase = Step::Phase;
    const ScriptCommand& c = gesture.command;
    const int phase = static_cast<int>(step.phase);
    if (step.phase == Phase::Shot) {
        if (shot_)
            shot_(c.shotName);
        return;
    }
    if (step.phase == Phase::Lifecycle) {
        if (lifecycle_)
            lifecycle_(c);
        return;
    }
    SceneManager& manager = SceneManager::instance();
    Trace& trace = Trace::instance();
    if (step.phase == Phase::KeyDown || step.phase == Phase::KeyUp) {
        if (trace.enabled())
            trace.emit(
                "input",
                {{"type", phaseName(phase)}, {"key", Script::keyName(c.key)}, {"line", c.line}});
        manager.eventDispatcher().dispatchKey(c.key, step.phase == Phase::KeyDown);
        return;
    }
    if (trace.enabled()) {
        // A drag's start is traced with the target it was picked up from and its end with the one
        // it was dropped on; moves carry no name.
        const ScriptTarget& target = step.phase == Phase::Began ? c.from : c.to;
        const bool named = step.phase != Phase::Moved && target.named();
        if (named)
            trace.emit("input", {{"type", phaseName(phase)},
                                 {"x", double(step.point.x)},
                                 {"y", double(step.point.y)},
                                 {"target", target.name},
                                 {"line", c.line}});
        else
            trace.emit("input", {{"type", phaseName(phase)},
                                 {"x", double(step.point.x)},
                                 {"y", double(step.point.y)},
                                 {"line", c.line}});
    }
    // Noted before the view is looked up, so the finger's state is kept even when there is no view
    // to tell.
    touchDown_ = step.phase == Phase::Began || step.phase == Phase::Moved;
    touchAt_ = step.point;
    View* view = manager.view();
    if (!view)
        return;
    const Vec2 p = view->convertToView(step.point);
    switch (step.phase) {
    case Phase::Began:
        view->handleTouchBegan(kTouchId, p.x, p.y);
        break;
    case Phase::Moved:
        view->handleTouchMoved(kTouchId, p.x, p.y);
        break;
    case Phase::Cancelled:
        view->handleTouchCancelled(kTouchId, p.x, p.y);
        break;
    default:
        view->handleTouchEnded(kTouchId, p.x, p.y);
        break;
    }
}

void InputPlayer::play(Gesture& gesture, double now, std::uint64_t frame) {
    // Every step that is due fires, several in one frame if need be: ten moves over 0.1 s come
    // about three to a 1/30 s frame.
    while (gesture.next < gesture.steps.size()) {
        const Step& step = gesture.steps[gesture.next];
        if (step.due > now + kTimeSlack)
            break;
        // lastFrame is the frame of the step before, so this one waits until the frame number has
        // risen.
        if (step.nextFrame && frame <= gesture.lastFrame)
            break;
        gesture.lastFrame = frame;
        ++gesture.next;
        fire(gesture, step);
    }
}

bool InputPlayer::pump(double now, std::uint64_t frame) {
    if (!error_.empty())
        return false;
    // All due commands start before any step fires, so their targets are looked up as the scene
    // stands before this pump's touches take effect.
    while (!waiting_.empty() && waiting_.front().time <= now + kTimeSlack) {
        const ScriptCommand command = std::move(waiting_.front());
        waiting_.pop_front();
        if (!start(command, frame)) {
            // A failed line stops the whole script: nothing after it is played.
            waiting_.clear();
            active_.clear();
            return false;
        }
    }
    // Gestures fire in the order they started; each one's steps in order. There
    // is one finger, so a touch gesture does not begin while an earlier one is
    // still playing (a tap's end, due in the next frame, comes first).
    bool touchBusy = false;
    for (Gesture& gesture : active_) {
        const bool touch = gesture.command.isTouch();
        // Only a gesture's first step is held back; one already under way goes on, and keys are
        // never held. Of two taps due together, the second goes down in the frame where the first
        // comes up.
        if (!(touch && touchBusy && gesture.next == 0))
            play(gesture, now, frame);
        // A touch gesture still held back counts as busy too, so a later one cannot overtake it.
        if (touch && gesture.next < gesture.steps.size())
            touchBusy = true;
    }
    // Finished gestures are removed only now, because the loop above is walking active_.
    std::erase_if(active_, [](const Gesture& g) { return g.next >= g.steps.size(); });
    return true;
}

} // namespace engine
