#include "runtime/Script.h"

#include "base/DecimalNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace engine {

namespace {

struct KeyWord {
    const char* word;
    KeyCode key;
};
constexpr KeyWord kKeys[] = {{"back", KeyCode::Back},
                             {"backspace", KeyCode::Backspace},
                             {"enter", KeyCode::Enter},
                             {"space", KeyCode::Space}};

struct VerbWord {
    const char* word;
    ScriptCommand::Kind kind;
};
constexpr VerbWord kVerbs[] = {
    {"tap", ScriptCommand::Kind::Tap},
    {"drag", ScriptCommand::Kind::Drag},
    {"key", ScriptCommand::Kind::Key},
    {"shot", ScriptCommand::Kind::Shot},
    {"press", ScriptCommand::Kind::Press},
    {"move", ScriptCommand::Kind::Move},
    {"rub", ScriptCommand::Kind::Rub},
    {"release", ScriptCommand::Kind::Release},
    {"cancel", ScriptCommand::Kind::Cancel},
    {"background", ScriptCommand::Kind::Background},
    {"foreground", ScriptCommand::Kind::Foreground},
    {"device-reset", ScriptCommand::Kind::DeviceReset},
    {"later", ScriptCommand::Kind::Later},
};

// A script plays a child's visit, not a stress test: past these a line is a typo, and
// would otherwise run for ever under --fast or allocate without bound.
constexpr double kLatestTime = 7200.0; // two hours of play, for "at T" and "over S"
constexpr int kMostMoves = 10000;
// "later S" moves a whole evening, a night or a few days on in one line.
constexpr double kLongestLater = 7 * 24 * 3600.0;
constexpr std::size_t kLongestLine = 1000;

// Two script times closer than this are the same time (sums like 5.1 + 10
// need not give the double that "15.1" reads as).
constexpr double kSameTime = 1e-6;

std::vector<std::string_view> tokenize(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size() || line[i] == '#')
            break; // the rest is a comment
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

std::optional<double> number(std::string_view token) {
    return readDecimal(token);
}

std::optional<int> integer(std::string_view token) {
    int value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// "what 'token'then": built by appending, which also keeps GCC 12's -Wrestrict
// false positive on operator+ chains out of release builds.
std::string quoted(std::string_view what, std::string_view token, std::string_view then = {}) {
    std::string message(what);
    message += '\'';
    message.append(token);
    message += '\'';
    message.append(then);
    return message;
}

bool validShotName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '.';
           });
}

// Reads one line's tokens; an empty message means success.
class LineParser {
public:
    LineParser(const std::vector<std::string_view>& tokens, ScriptCommand& out)
        : tokens_(tokens), out_(out) {}

    std::string parse() {
        if (tokens_[0] != "at")
            return quoted("expected 'at T' at the start, found ", tokens_[0]);
        if (tokens_.size() < 3)
            return "expected 'at T' and a command";
        const auto time = number(tokens_[1]);
        if (!time || *time < 0)
            return quoted("bad time ", tokens_[1]);
        if (*time > kLatestTime)
            return quoted("time ", tokens_[1], " is past the last a script may use (7200 s)");
        out_.time = *time;
        pos_ = 3;
        const std::string_view verb = tokens_[2];
        const VerbWord* known = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                             [verb](const VerbWord& v) { return verb == v.word; });
        if (known == std::end(kVerbs))
            return quoted("unknown command ", verb);
        out_.kind = known->kind;
        const std::string error = arguments();
        if (!error.empty())
            return error;
        if (pos_ < tokens_.size())
            return quoted("unexpected ", tokens_[pos_]);
        return {};
    }

private:
    using Kind = ScriptCommand::Kind;

    // What follows the verb; an empty message means success.
    std::string arguments() {
        switch (out_.kind) {
        case Kind::Tap:
            return target(out_.from, "tap needs X Y or @NAME");
        case Kind::Drag: {
            std::string error = target(out_.from, "drag needs a start (X Y or @NAME)");
            if (error.empty())
                error = target(out_.to, "drag needs an end (X Y or @NAME)");
            return error.empty() ? options(false) : error;
        }
        case Kind::Key:
            return keyName();
        case Kind::Shot:
            return shotName();
        case Kind::Press:
            return target(out_.from, "press needs X Y or @NAME");
        case Kind::Move: {
            const std::string error = target(out_.from, "move needs X Y or @NAME");
            return error.empty() ? options(false) : error;
        }
        case Kind::Rub: {
            out_.moves = ScriptCommand::kDefaultRubMoves;
            out_.over = ScriptCommand::kDefaultRubSeconds;
            const std::string error = target(out_.from, "rub needs X Y or @NAME");
            return error.empty() ? options(true) : error;
        }
        case Kind::Release:
        case Kind::Cancel:
        case Kind::Background:
        case Kind::Foreground:
        case Kind::DeviceReset:
            return {};
        case Kind::Later:
            return laterSeconds();
        }
        return {};
    }

    std::string laterSeconds() {
        if (pos_ >= tokens_.size())
            return "later needs SECONDS";
        const auto s = number(tokens_[pos_]);
        if (!s || *s <= 0)
            return quoted("bad duration ", tokens_[pos_]);
        if (*s > kLongestLater)
            return quoted("duration ", tokens_[pos_], " is too long (at most 604800 s)");
        out_.later = *s;
        ++pos_;
        return {};
    }

    std::string shotName() {
        if (pos_ >= tokens_.size())
            return "shot needs a NAME";
        if (!validShotName(tokens_[pos_]))
            return quoted("bad shot name ", tokens_[pos_], " (letters, digits, '_', '-', '.')");
        out_.shotName = std::string(tokens_[pos_++]);
        return {};
    }

    std::string target(ScriptTarget& t, const char* missing) {
        if (pos_ >= tokens_.size())
            return missing;
        const std::string_view first = tokens_[pos_];
        if (first.front() == '@') {
            if (first.size() < 2 || first[1] == '/' || first.back() == '/')
                return quoted("bad node name ", first);
            t.name = std::string(first.substr(1));
            ++pos_;
            return {};
        }
        if (pos_ + 1 >= tokens_.size())
            return missing;
        const auto x = number(tokens_[pos_]);
        const auto y = number(tokens_[pos_ + 1]);
        if (!x)
            return quoted("bad coordinate ", tokens_[pos_]);
        if (!y)
            return quoted("bad coordinate ", tokens_[pos_ + 1]);
        t.point = {static_cast<float>(*x), static_cast<float>(*y)};
        pos_ += 2;
        return {};
    }

    // "moves N", "over S" and, for a rub, "width W", in any order.
    std::string options(bool withWidth) {
        while (pos_ < tokens_.size()) {
            const std::string_view option = tokens_[pos_];
            if (pos_ + 1 >= tokens_.size())
                return quoted("", option, " needs a value");
            if (option == "moves") {
                const auto n = integer(tokens_[pos_ + 1]);
                if (!n || *n < 1)
                    return quoted("bad number of moves ", tokens_[pos_ + 1]);
                if (*n > kMostMoves)
                    return quoted("too many moves ", tokens_[pos_ + 1], " (at most 10000)");
                out_.moves = *n;
            } else if (option == "over") {
                const auto s = number(tokens_[pos_ + 1]);
                if (!s || *s < 0)
                    return quoted("bad duration ", tokens_[pos_ + 1]);
                if (*s > kLatestTime)
                    return quoted("duration ", tokens_[pos_ + 1], " is too long (at most 7200 s)");
                out_.over = *s;
            } else if (withWidth && option == "width") {
                const auto w = number(tokens_[pos_ + 1]);
                if (!w || *w < 0)
                    return quoted("bad width ", tokens_[pos_ + 1]);
                out_.width = static_cast<float>(*w);
            } else {
                return quoted("unexpected ", option);
            }
            pos_ += 2;
        }
        return {};
    }

    std::string keyName() {
        if (pos_ >= tokens_.size())
            return "key needs a name (back, backspace, enter, space)";
        for (const KeyWord& k : kKeys) {
            if (tokens_[pos_] == k.word) {
                out_.key = k.key;
                ++pos_;
                return {};
            }
        }
        return quoted("unknown key ", tokens_[pos_]);
    }

    const std::vector<std::string_view>& tokens_;
    ScriptCommand& out_;
    std::size_t pos_ = 0;
};

// The shortest text that reads back as t (what floating-point std::to_chars
// gives; not every standard library has that one).
std::string seconds(double t) {
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, t);
        if (std::strtod(text, nullptr) == t)
            break;
    }
    return text;
}

// Follows the one touch through the lines in time order and names the first
// line that does not fit: a new touch (tap, drag, press) while the pressed
// finger is down or before the touch before it is over, or a finger line
// (move, rub, release, cancel) with no finger down or before the finger's
// move or rub before it is over. An empty message means the order is good.
class TouchOrder {
public:
    std::string check(const ScriptCommand& c) {
        using Kind = ScriptCommand::Kind;
        if (!c.isTouch())
            return {};
        std::string message = Script::verbName(c.kind);
        if (c.startsTouch() && pressLine_ > 0) {
            message += " while the finger pressed by line ";
            message += std::to_string(pressLine_);
            message += " is down (release or cancel it first)";
            return message;
        }
        if (c.usesFinger() && pressLine_ == 0)
            return message + " with no finger down (press one first)";
        if (c.time < touchOverAt_ - kSameTime) {
            message += " at ";
            message += seconds(c.time);
            message += " starts before the ";
            message += Script::verbName(touchKind_);
            message += " of line ";
            message += std::to_string(touchLine_);
            message += " is over (at ";
            message += seconds(touchOverAt_);
            message += ")";
            return message;
        }
        const bool takesTime = c.kind == Kind::Drag || c.kind == Kind::Move || c.kind == Kind::Rub;
        touchKind_ = c.kind;
        touchLine_ = c.line;
        touchOverAt_ = c.time + (takesTime ? c.over : 0.0);
        if (c.kind == Kind::Press)
            pressLine_ = c.line;
        else if (c.kind == Kind::Release || c.kind == Kind::Cancel)
            pressLine_ = 0;
        return {};
    }

private:
    int pressLine_ = 0; // the line whose finger is down, 0: none
    ScriptCommand::Kind touchKind_ = ScriptCommand::Kind::Tap;
    int touchLine_ = 0;
    double touchOverAt_ = -1.0; // when the last touch line is over
};

// Follows the application in and out of the background through the lines in time
// order: a background while already there, a foreground with no background before it,
// and a touch or a key while it is there (a phone sends none then) are errors.
class LifecycleOrder {
public:
    std::string check(const ScriptCommand& c) {
        using Kind = ScriptCommand::Kind;
        std::string message = Script::verbName(c.kind);
        if (c.kind == Kind::Foreground && backgroundLine_ == 0)
            return message + " with the application not in the background";
        const bool input = c.isTouch() || c.kind == Kind::Key;
        if (backgroundLine_ > 0 && (input || c.kind == Kind::Background)) {
            message += " while the application is in the background (since line ";
            message += std::to_string(backgroundLine_);
            message += ")";
            return message;
        }
        if (c.kind == Kind::Background)
            backgroundLine_ = c.line;
        else if (c.kind == Kind::Foreground)
            backgroundLine_ = 0;
        return {};
    }

private:
    int backgroundLine_ = 0; // the line that sent the application there, 0: in the foreground
};

Script::Result failure(int line, const std::string& what) {
    Script::Result result;
    result.ok = false;
    result.errorLine = line;
    result.error = "script line ";
    result.error += std::to_string(line);
    result.error += ": ";
    result.error += what;
    return result;
}

} // namespace

Script::Result Script::parse(std::string_view text) {
    Result result;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++lineNumber;
        if (line.size() > kLongestLine)
            return failure(lineNumber, "longer than 1000 characters");
        const std::vector<std::string_view> tokens = tokenize(line);
        if (!tokens.empty()) {
            ScriptCommand command;
            command.line = lineNumber;
            const std::string error = LineParser(tokens, command).parse();
            if (!error.empty())
                return failure(lineNumber, error);
            result.commands.push_back(std::move(command));
        }
        if (end == text.size())
            break;
        start = end + 1;
    }
    std::stable_sort(
        result.commands.begin(), result.commands.end(),
        [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    TouchOrder order;
    LifecycleOrder lifecycle;
    for (const ScriptCommand& command : result.commands) {
        std::string error = lifecycle.check(command);
        if (error.empty())
            error = order.check(command);
        if (!error.empty())
            return failure(command.line, error);
    }
    return result;
}

const char* Script::verbName(ScriptCommand::Kind kind) {
    for (const VerbWord& v : kVerbs)
        if (v.kind == kind)
            return v.word;
    return "?";
}

const char* Script::keyName(KeyCode key) {
    for (const KeyWord& k : kKeys)
        if (k.key == key)
            return k.word;
    return "other";
}

} // namespace engine
