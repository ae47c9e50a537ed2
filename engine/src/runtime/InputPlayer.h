#pragma once

#include "runtime/Script.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Plays script commands as input at their simulated times, through the same
// View::handleTouch* and dispatchKey paths as real input. A command starts
// when its time has come: named targets are resolved then, and the command
// becomes steps (a touch begin, moves, an end one frame after the last step).
// Injected touches use id 0, like the mouse: there is one finger. A press
// leaves it down; move, rub, release and cancel act on it where it is.
class InputPlayer {
public:
    // Centre of a named node in design coordinates, or nothing.
    using Resolver = std::function<std::optional<Vec2>(const std::string& path)>;
    using ShotHandler = std::function<void(const std::string& name)>;
    // Background, Foreground or DeviceReset: what the system does to the application.
    using LifecycleHandler = std::function<void(const ScriptCommand& command)>;

    static constexpr int kTouchId = 0;

    void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }
    void setShotHandler(ShotHandler handler) { shot_ = std::move(handler); }
    void setLifecycleHandler(LifecycleHandler handler) { lifecycle_ = std::move(handler); }

    // Queued after the commands of the same or an earlier time.
    void add(ScriptCommand command);
    // Fires every step due at `now` (frame number `frame`). False, with error(),
    // when a named node is missing or a command does not fit the finger (a move
    // with no finger down, a tap while one is); nothing more is played after that.
    bool pump(double now, std::uint64_t frame);
    // Nothing waiting and no gesture half done (a pressed finger may be down).
    bool idle() const { return waiting_.empty() && active_.empty(); }
    // A press has put the finger down and no release or cancel has started.
    bool fingerDown() const { return pressed_; }
    const std::string& error() const { return error_; }
    void clear();
    // Drops everything; a touch that is down (a gesture half done, or the
    // pressed finger) is cancelled.
    void cancel();

private:
    struct Step {
        enum class Phase { Began, Moved, Ended, Cancelled, KeyDown, KeyUp, Shot, Lifecycle };
        Phase phase;
        double due = 0.0;       // earliest simulated time
        bool nextFrame = false; // not in the frame of the step before
        Vec2 point;
    };
    struct Gesture {
        ScriptCommand command;
        std::vector<Step> steps;
        std::size_t next = 0;
        std::uint64_t lastFrame = 0;
    };

    bool start(const ScriptCommand& command, std::uint64_t frame);
    bool fits(const ScriptCommand& command);
    bool fail(int line, const std::string& what);
    std::optional<Vec2> resolve(const ScriptTarget& target, int line);
    void fire(const Gesture& gesture, const Step& step);
    void play(Gesture& gesture, double now, std::uint64_t frame);

    std::deque<ScriptCommand> waiting_;
    std::vector<Gesture> active_;
    Resolver resolver_;
    ShotHandler shot_;
    LifecycleHandler lifecycle_;
    std::string error_;
    // The pressed finger as the commands started so far leave it: down or not,
    // and where it will be once their steps have played.
    bool pressed_ = false;
    Vec2 fingerGoal_;
    // The touch as the listeners last heard of it.
    bool touchDown_ = false;
    Vec2 touchAt_;
};

} // namespace engine
