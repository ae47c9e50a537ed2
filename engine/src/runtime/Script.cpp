#include "runtime/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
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
    double value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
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
        out_.time = *time;
        pos_ = 3;
        const std::string_view verb = tokens_[2];
        std::string error;
        if (verb == "tap") {
            out_.kind = ScriptCommand::Kind::Tap;
            error = target(out_.from, "tap needs X Y or @NAME");
        } else if (verb == "drag") {
            out_.kind = ScriptCommand::Kind::Drag;
            error = target(out_.from, "drag needs a start (X Y or @NAME)");
            if (error.empty())
                error = target(out_.to, "drag needs an end (X Y or @NAME)");
            if (error.empty())
                error = dragOptions();
        } else if (verb == "key") {
            out_.kind = ScriptCommand::Kind::Key;
            error = keyName();
        } else if (verb == "shot") {
            out_.kind = ScriptCommand::Kind::Shot;
            if (pos_ >= tokens_.size())
                return "shot needs a NAME";
            if (!validShotName(tokens_[pos_]))
                return quoted("bad shot name ", tokens_[pos_], " (letters, digits, '_', '-', '.')");
            out_.shotName = std::string(tokens_[pos_++]);
        } else {
            return quoted("unknown command ", verb);
        }
        if (!error.empty())
            return error;
        if (pos_ < tokens_.size())
            return quoted("unexpected ", tokens_[pos_]);
        return {};
    }

private:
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

    std::string dragOptions() {
        while (pos_ < tokens_.size()) {
            const std::string_view option = tokens_[pos_];
            if (pos_ + 1 >= tokens_.size())
                return quoted("", option, " needs a value");
            if (option == "moves") {
                const auto n = integer(tokens_[pos_ + 1]);
                if (!n || *n < 1)
                    return quoted("bad number of moves ", tokens_[pos_ + 1]);
                out_.moves = *n;
            } else if (option == "over") {
                const auto s = number(tokens_[pos_ + 1]);
                if (!s || *s < 0)
                    return quoted("bad duration ", tokens_[pos_ + 1]);
                out_.over = *s;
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
        const std::vector<std::string_view> tokens = tokenize(line);
        if (!tokens.empty()) {
            ScriptCommand command;
            command.line = lineNumber;
            const std::string error = LineParser(tokens, command).parse();
            if (!error.empty()) {
                result.ok = false;
                result.errorLine = lineNumber;
                result.error = "script line ";
                result.error += std::to_string(lineNumber);
                result.error += ": ";
                result.error += error;
                result.commands.clear();
                return result;
            }
            result.commands.push_back(std::move(command));
        }
        if (end == text.size())
            break;
        start = end + 1;
    }
    std::stable_sort(
        result.commands.begin(), result.commands.end(),
        [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return result;
}

const char* Script::keyName(KeyCode key) {
    for (const KeyWord& k : kKeys)
        if (k.key == key)
            return k.word;
    return "other";
}

} // namespace engine
