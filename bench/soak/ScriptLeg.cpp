/*
 * Cuts one level's commands out of a parsed example script and replays them at another point in
 * simulated time. Loading fixes the slice and, when there is an entering tap, the anchor.
 * Scheduling shifts copies, so one loaded leg serves every round.
 */
#include "ScriptLeg.h"

#include "SoakLegs.h"
#include "runtime/InputPlayer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace soak {

namespace {

using Kind = engine::ScriptCommand::Kind;

bool tapsOn(const engine::ScriptCommand& command, const char* node) {
    return command.kind == Kind::Tap && command.from.name == node;
}

} // namespace

bool ScriptLeg::load(const std::string& path, const SoakLeg& leg, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    engine::Script::Result script = engine::Script::parse(text.str());
    if (!script.ok) {
        error = path + ": " + script.error;
        return false;
    }
    const auto& all = script.commands;
    auto first = all.begin();
    if (leg.enteredBy) {
        first = std::find_if(all.begin(), all.end(), [&](const engine::ScriptCommand& c) {
            return tapsOn(c, leg.enteredBy);
        });
        if (first == all.end()) {
            error = path + " has no tap on @" + std::string(leg.enteredBy);
            return false;
        }
        anchor_ = first->time;
        // The entering tap only sets the anchor; the previous leg's leaving tap takes its place in
        // the run.
        ++first;
    }
    const auto last = std::find_if(
        first, all.end(), [&](const engine::ScriptCommand& c) { return tapsOn(c, leg.leftBy); });
    if (last == all.end()) {
        error = path + " has no tap on @" + std::string(leg.leftBy);
        return false;
    }
    commands_.clear();
    // The leaving tap is copied too and is no shot, so after a successful load front() and back()
    // are valid and back() is that tap.
    std::copy_if(first, last + 1, std::back_inserter(commands_),
                 [](const engine::ScriptCommand& c) { return c.kind != Kind::Shot; });
    return true;
}

void ScriptLeg::schedule(engine::InputPlayer& input, double anchorNow) const {
    for (engine::ScriptCommand command : commands_) {
        // With the anchor at 12 s in the script and 100 s now, a line at 14 s is queued for 102 s.
        command.time = anchorNow + (command.time - anchor_);
        input.add(std::move(command));
    }
}

} // namespace soak
