#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/KeyCode.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where a touch goes: a design point, or a named node resolved when the line runs.
struct ScriptTarget {
    std::string name; // empty: `point`
    Vec2 point;
    bool named() const { return !name.empty(); }
};

// One line of an input script (or one gesture of the test harness).
struct ScriptCommand {
    enum class Kind { Tap, Drag, Key, Shot };
    static constexpr int kDefaultMoves = 10;
    static constexpr double kDefaultDragSeconds = 0.5;

    Kind kind = Kind::Tap;
    double time = 0.0; // simulated seconds since start
    int line = 0;      // 0 when it does not come from a script
    ScriptTarget from;
    ScriptTarget to;
    int moves = kDefaultMoves;
    double over = kDefaultDragSeconds;
    KeyCode key = KeyCode::Back;
    std::string shotName;
};

// Reads the text format of docs/runtime.md ("at T tap X Y", ...).
class Script {
public:
    struct Result {
        bool ok = true;
        std::vector<ScriptCommand> commands; // in time order, lines of one time in file order
        int errorLine = 0;
        std::string error; // "script line N: ..."
    };

    static Result parse(std::string_view text);
    static const char* keyName(KeyCode key);
};

} // namespace engine
