#pragma once

#include "engine/base/Trace.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace engine::test {

inline std::string audioFile(std::string_view name) {
    return std::string(SNUGGLE_TEST_DATA_DIR "/audio/") + std::string(name);
}

// ctest runs these tests with SDL_AUDIODRIVER=dummy; a direct run gets the same.
inline void useDummyAudioDriverUnlessSet() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// Captures trace records (log lines included) for the life of the object.
class TraceCapture {
public:
    TraceCapture() {
        Trace::instance().setCapture(true);
        Trace::instance().clearCaptured();
    }
    ~TraceCapture() { Trace::instance().setCapture(false); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& lines() const { return Trace::instance().captured(); }
    // Log lines (any tag) whose record contains `text`.
    int logLinesWith(std::string_view text) const {
        int count = 0;
        for (const std::string& line : lines()) {
            if (line.find("\"kind\":\"log\"") != std::string::npos &&
                line.find(text) != std::string::npos)
                ++count;
        }
        return count;
    }
    int logLines() const { return logLinesWith(""); }
};

} // namespace engine::test
