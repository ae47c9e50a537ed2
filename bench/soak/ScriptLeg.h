#pragma once

#include "runtime/Script.h"

#include <string>
#include <vector>

namespace engine {
class InputPlayer;
} // namespace engine

namespace soak {

struct SoakLeg;

// One level's lines, cut from its example script: those after the tap that
// enters the level (or all of them) up to and including the tap that leaves it.
// Shots are left out: the soak measures, it does not take pictures.
class ScriptLeg {
public:
    // False, with `error`, for an unreadable script, a bad line, or a script
    // without the entering or the leaving tap.
    bool load(const std::string& path, const SoakLeg& leg, std::string& error);

    // The script time of the moment the leg is anchored to: the entering tap, or
    // for a leg played from the menu, the menu's entry in a fresh launch.
    double anchor() const { return anchor_; }
    void setAnchor(double scriptTime) { anchor_ = scriptTime; }
    // The script time of the leaving tap.
    double leaveTime() const { return commands_.back().time; }
    // Queues the leg's lines on the player, `anchorNow` being the simulated time
    // of the anchor in this run.
    void schedule(engine::InputPlayer& input, double anchorNow) const;
    // The simulated time of the first line once scheduled at `anchorNow`.
    double firstAt(double anchorNow) const {
        return anchorNow + (commands_.front().time - anchor_);
    }
    // The simulated time of the leaving tap once scheduled at `anchorNow`.
    double leaveAt(double anchorNow) const { return anchorNow + (leaveTime() - anchor_); }
    std::size_t size() const { return commands_.size(); }

private:
    std::vector<engine::ScriptCommand> commands_;
    double anchor_ = 0.0;
};

} // namespace soak
