#include "engine/base/Log.h"

#include "engine/base/Trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#ifdef __ANDROID__
#include <android/log.h>
#endif
#ifdef __EMSCRIPTEN__
#include "engine/base/BrowserPage.h"
#endif

namespace engine {

namespace {
#ifdef __EMSCRIPTEN__
// A page's console is for warnings and errors, which go there on their own
// (stderr); the log lines are a developer's and show only when the page asks.
bool gEcho = BrowserPage::wantsLogLines();
#else
bool gEcho = true;
#endif
} // namespace

void Log::write(std::string_view tag, std::string_view message) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, std::string(tag).c_str(), "%.*s",
                        static_cast<int>(message.size()), message.data());
#else
    if (gEcho) {
        errno = 0;
        const int written =
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                         static_cast<int>(message.size()), message.data());
        // Nobody reads a closed stream (`| head -1` has gone): stop writing to it.
        if (written < 0 && errno == EPIPE)
            gEcho = false;
    }
#endif
    Trace& trace = Trace::instance();
    if (trace.enabled())
        trace.emit("log", {{"tag", tag}, {"msg", message}});
}

void Log::format(std::string_view tag, const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    write(tag, buffer);
}

void Log::setEcho(bool echo) {
    gEcho = echo;
}
bool Log::echo() {
    return gEcho;
}

} // namespace engine
