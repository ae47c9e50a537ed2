#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One field of a trace record.
struct TraceField {
    using Value = std::variant<std::string, std::int64_t, bool, double>;
    std::string_view name;
    Value value;

    TraceField(std::string_view n, std::string_view v) : name(n), value(std::string(v)) {}
    TraceField(std::string_view n, const char* v) : name(n), value(std::string(v)) {}
    TraceField(std::string_view n, const std::string& v) : name(n), value(v) {}
    TraceField(std::string_view n, bool v) : name(n), value(v) {}
    TraceField(std::string_view n, int v) : name(n), value(std::int64_t{v}) {}
    TraceField(std::string_view n, std::int64_t v) : name(n), value(v) {}
    TraceField(std::string_view n, double v) : name(n), value(v) {}
};

// Platform events as JSON lines, each stamped with the simulated time, so a
// run can be compared with another byte for byte. Records go to a file, to
// memory (for tests), both or neither.
class Trace {
public:
    static Trace& instance();

    bool enabled() const { return file_ != nullptr || capture_; }
    bool openFile(const std::string& path);
    void closeFile();
    // A record did not reach the file (a full disk, a closed pipe); the file was
    // closed then, and no later record is written. Cleared by openFile().
    bool writeFailed() const { return !writeError_.empty(); }
    const std::string& writeError() const { return writeError_; }
    void setCapture(bool capture);
    void clearCaptured() { captured_.clear(); }
    const std::vector<std::string>& captured() const { return captured_; }

    void emit(std::string_view kind, std::initializer_list<TraceField> fields);

    static std::string escapeJson(std::string_view text);

    ~Trace();

private:
    Trace() = default;
    void stopWriting(int error);

    std::FILE* file_ = nullptr;
    std::string writeError_;
    bool capture_ = false;
    std::vector<std::string> captured_;
};

} // namespace engine
