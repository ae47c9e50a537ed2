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
    static constexpr const char* names[] = {"touch_began", "touch_moved", "touch_ended",
                                            "key_down",    "key_up",      "shot"};
    return names[phase];
}

} // namespace

void InputPlayer::add(ScriptCommand command) {
    auto at = std::upper_bound(waiting_.begin(), waiting_.end(), command.time,
                               [](double t, const ScriptCommand& c) { return t < c.time; });
    waiting_.insert(at, std::move(command));
}

void InputPlayer::clear() {
    waiting_.clear();
    active_.clear();
    error_.clear();
}

void InputPlayer::cancel() {
    for (const Gesture& gesture : active_) {
        const bool touching = gesture.next > 0 && gesture.next < gesture.steps.size() &&
                              gesture.steps[0].phase == Step::Phase::Began;
        View* view = SceneManager::instance().view();
        if (!touching || !view)
            continue;
        const Vec2 p = view->convertToView(gesture.steps[gesture.next - 1].point);
        view->handleTouchCancelled(kTouchId, p.x, p.y);
    }
    clear();
}

std::optional<Vec2> InputPlayer::resolve(const ScriptTarget& target, int line) {
    if (!target.named())
        return target.point;
    std::optional<Vec2> found = resolver_ ? resolver_(target.name) : std::nullopt;
    if (!found) {
        error_ = line > 0 ? "script line " + std::to_string(line) + ": " : std::string();
        error_ += "no node '" + target.name + "' in the running scene";
    }
    return found;
}

bool InputPlayer::start(const ScriptCommand& command, std::uint64_t frame) {
    using Phase = Step::Phase;
    Gesture gesture;
    gesture.command = command;
    gesture.lastFrame = frame;
    const double t = command.time;
    switch (command.kind) {
    case ScriptCommand::Kind::Tap: {
        const auto at = resolve(command.from, command.line);
        if (!at)
            return false;
        gesture.steps = {{Phase::Began, t, false, *at}, {Phase::Ended, t, true, *at}};
        break;
    }
    case ScriptCommand::Kind::Drag: {
        const auto from = resolve(command.from, command.line);
        if (!from)
            return false;
        const auto to = resolve(command.to, command.line);
        if (!to)
            return false;
        gesture.steps.push_back({Phase::Began, t, false, *from});
        for (int i = 1; i <= command.moves; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(command.moves);
            const Vec2 p = *from + (*to - *from) * f;
            gesture.steps.push_back({Phase::Moved, t + command.over * f, false, p});
        }
        gesture.steps.push_back({Phase::Ended, t, true, *to});
        break;
    }
    case ScriptCommand::Kind::Key:
        gesture.steps = {{Phase::KeyDown, t, false, {}}, {Phase::KeyUp, t, true, {}}};
        break;
    case ScriptCommand::Kind::Shot:
        gesture.steps = {{Phase::Shot, t, false, {}}};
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
    default:
        view->handleTouchEnded(kTouchId, p.x, p.y);
        break;
    }
}

bool InputPlayer::pump(double now, std::uint64_t frame) {
    if (!error_.empty())
        return false;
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
    // Gestures fire in the order they started; each one's steps in order.
    for (Gesture& gesture : active_) {
        while (gesture.next < gesture.steps.size()) {
            const Step& step = gesture.steps[gesture.next];
            if (step.due > now + kTimeSlack)
                break;
            if (step.nextFrame && frame <= gesture.lastFrame)
                break;
            gesture.lastFrame = frame;
            ++gesture.next;
            fire(gesture, step);
        }
    }
    std::erase_if(active_, [](const Gesture& g) { return g.next >= g.steps.size(); });
    return true;
}

} // namespace engine
