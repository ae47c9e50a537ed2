/*
 * Loads a whole script into memory with POSIX calls, 16 KiB at a time; the error text doubles as
 * the failure flag, so it is cleared first and tested last.
 */
#include "runtime/ScriptFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool ScriptFile::read(const std::string& path, std::string& text, std::string& error) {
    error.clear();
    const std::string what = "cannot read script " + path + ": ";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = what + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Opening a folder read-only succeeds, so it has to be told apart here, before the first read.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = what + "it is a folder";
        return false;
    }
    text.clear();
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = what + std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        // Tested before the append, so the text never outgrows the limit: exactly 1048576 bytes
        // pass, one more fails.
        if (text.size() + static_cast<std::size_t>(n) > kLargest) {
            error = what + "it is larger than " + std::to_string(kLargest >> 20) + " MiB";
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return error.empty();
}

} // namespace engine
