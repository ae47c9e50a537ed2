#pragma once

#include <string_view>

namespace engine {

// Short tagged debug lines. On desktop they go to stderr (unless silenced) and
// into the trace; on Android to the system log. Never pass device identifiers
// or other personal data through here.
class Log {
public:
    static void write(std::string_view tag, std::string_view message);
    // printf-style, for the fixed debug lines such as "sound is on?? %d".
    [[gnu::format(printf, 2, 3)]] static void format(std::string_view tag, const char* fmt, ...);
    static void setEcho(bool echo);
    static bool echo();
};

} // namespace engine
