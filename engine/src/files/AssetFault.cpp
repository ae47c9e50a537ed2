#include "engine/files/AssetFault.h"

#include "engine/base/Trace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace engine {

namespace {
std::string gMessage;

// A file that cannot be read because the process has no file descriptor left is
// not damage, and a reinstall would not help. Whether that is so shows now: the
// descriptors the failed read lacked are still taken.
bool outOfFileDescriptors() {
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
        ::close(probe);
        return false;
    }
    return errno == EMFILE || errno == ENFILE;
}

std::string outOfFileDescriptorsLine(const std::string& file) {
    rlimit limit{};
    std::string text = "\"" + file + "\" could not be read: the game has run out of open files";
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += " (the limit is " + std::to_string(limit.rlim_cur) + ", see ulimit -n)";
    return text + "; the installation is not damaged";
}
} // namespace

void AssetFault::report(const std::string& file, const std::string& problem) {
    if (!gMessage.empty())
        return;
    gMessage = line(file, problem);
    Trace::instance().emit("damaged", {{"file", file}, {"problem", problem}});
}

bool AssetFault::reported() {
    return !gMessage.empty();
}

const std::string& AssetFault::message() {
    return gMessage;
}

void AssetFault::clear() {
    gMessage.clear();
}

std::string AssetFault::line(const std::string& file, const std::string& problem, int moreDamaged) {
    if (outOfFileDescriptors())
        return outOfFileDescriptorsLine(file);
    std::string text = "the installation is damaged: \"" + file + "\" " + problem;
    if (moreDamaged == 1)
        text += ", and 1 more file";
    else if (moreDamaged > 1)
        text += ", and " + std::to_string(moreDamaged) + " more files";
    return text + "; please reinstall the game";
}

} // namespace engine
