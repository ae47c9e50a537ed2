#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/runtime/GestureDefaults.h"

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
    // Tap and Drag are whole touches. Press puts a finger down that stays down;
    // Move, Rub, Release and Cancel act on that finger. Background, Foreground and
    // DeviceReset are what the system does to the application. Later is time that
    // passes in an instant, without frames (an evening in one line).
    enum class Kind {
        Tap,
        Drag,
        Key,
        Shot,
        Press,
        Move,
        Rub,
        Release,
        Cancel,
        Background,
        Foreground,
        DeviceReset,
        Later
    };
    static constexpr int kDefaultMoves = gesture::kMoves;
    static constexpr double kDefaultDragSeconds = gesture::kSeconds;
    static constexpr int kDefaultRubMoves = gesture::kRubMoves;
    static constexpr double kDefaultRubSeconds = gesture::kRubSeconds;
    static constexpr float kDefaultRubWidth = gesture::kRubWidth;

    Kind kind = Kind::Tap;
    double time = 0.0; // simulated seconds since start
    int line = 0;      // 0 when it does not come from a script
    ScriptTarget from; // tap, drag start, press, and the point of a move or a rub
    ScriptTarget to;   // drag end
    int moves = kDefaultMoves;
    double over = kDefaultDragSeconds;
    float width = kDefaultRubWidth; // rub
    KeyCode key = KeyCode::Back;
    std::string shotName;
    double later = 0.0; // seconds that pass, for Later

    // The kinds that put a new touch down, and those that need the pressed finger.
    bool startsTouch() const {
        return kind == Kind::Tap || kind == Kind::Drag || kind == Kind::Press;
    }
    bool usesFinger() const {
        return kind == Kind::Move || kind == Kind::Rub || kind == Kind::Release ||
               kind == Kind::Cancel;
    }
    bool isTouch() const { return startsTouch() || usesFinger(); }
    bool isLifecycle() const {
        return kind == Kind::Background || kind == Kind::Foreground || kind == Kind::DeviceReset ||
               kind == Kind::Later;
    }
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
    static const char* verbName(ScriptCommand::Kind kind); // "tap", "press", ...
};

} // namespace engine
