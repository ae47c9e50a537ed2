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
// Injected touches use id 0, like the mouse.
class InputPlayer {
public:
    // Centre of a named node in design coordinates, or nothing.
    using Resolver = std::function<std::optional<Vec2>(const std::string& path)>;
    using ShotHandler = std::function<void(const std::string& name)>;

    static constexpr int kTouchId = 0;

    void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }
    void setShotHandler(ShotHandler handler) { shot_ = std::move(handler); }

    // Queued after the commands of the same or an earlier time.
    void add(ScriptCommand command);
    // Fires every step due at `now` (frame number `frame`). False, with error(),
    // when a named node is missing; nothing more is played after that.
    bool pump(double now, std::uint64_t frame);
    // Nothing waiting and no gesture half done.
    bool idle() const { return waiting_.empty() && active_.empty(); }
    const std::string& error() const { return error_; }
    void clear();
    // Drops everything; a touch that began and has not ended is cancelled.
    void cancel();

private:
    struct Step {
        enum class Phase { Began, Moved, Ended, KeyDown, KeyUp, Shot };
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
    std::optional<Vec2> resolve(const ScriptTarget& target, int line);
    void fire(const Gesture& gesture, const Step& step);

    std::deque<ScriptCommand> waiting_;
    std::vector<Gesture> active_;
    Resolver resolver_;
    ShotHandler shot_;
    std::string error_;
};

} // namespace engine
