#include "engine/files/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::atomic<unsigned> gTemporaryCount{0};

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name of our own in the same folder, so the rename stays on one file system.
std::string temporaryFor(const std::string& path) {
    return folderOf(path) + "/." + nameOf(path) + ".part-" + std::to_string(::getpid()) + "-" +
           std::to_string(gTemporaryCount.fetch_add(1));
}

// A process killed while it wrote (kill -9, a crash, a power cut) leaves its hidden
// temporary file behind; the next writer of the same name removes those of processes
// that are gone, so they do not pile up.
void removeLeftovers(const std::string& path) {
    const std::string prefix = "." + nameOf(path) + ".part-";
    DIR* dir = ::opendir(folderOf(path).c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
            errno == ESRCH)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

std::string reason(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

} // namespace

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const char* what) {
    error_ = reason(what, errno);
    discard();
    return false;
}

void AtomicFile::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool AtomicFile::open(const std::string& path) {
    discard();
    finished_ = false;
    taken_ = false;
    error_.clear();
    folder_ = folderOf(path);
    removeLeftovers(path);
    temporary_ = temporaryFor(path);
    // O_EXCL with O_CREAT never follows a link and never opens what is already there.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        const int saved = errno;
        temporary_.clear(); // not ours to remove
        error_ = reason("cannot create the file", saved);
        return false;
    }
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return fail("cannot write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFile::finish() {
    if (fd_ < 0)
        return false;
    // A full disk may only show here: delayed allocation reports it at the sync.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        return fail("cannot sync");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return fail("cannot close");
    finished_ = true;
    return true;
}

// The new name itself must reach the disk too, or a power cut could lose the file.
void AtomicFile::syncFolder() const {
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    ::fsync(dir);
    ::close(dir);
}

bool AtomicFile::replace(const std::string& path) {
    if (!finished_)
        return false;
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
        error_ = "something that is not a regular file has that name";
        discard();
        return false;
    }
    // rename() replaces the entry itself: it never writes through a link at the name.
    if (::rename(temporary_.c_str(), path.c_str()) != 0)
        return fail("cannot rename");
    temporary_.clear();
    syncFolder();
    return true;
}

bool AtomicFile::place(const std::string& path) {
    if (!finished_)
        return false;
    // link() fails when the name is taken, so two writers never replace each other.
    if (::link(temporary_.c_str(), path.c_str()) != 0) {
        taken_ = errno == EEXIST;
        error_ = reason("cannot name the file", errno);
        return false;
    }
    ::unlink(temporary_.c_str());
    temporary_.clear();
    syncFolder();
    return true;
}

bool AtomicFile::writeFile(const std::string& path, std::string_view bytes, std::string& error) {
    AtomicFile file;
    const bool ok = file.open(path) && file.write(bytes) && file.finish() && file.replace(path);
    error = file.error();
    return ok;
}

std::optional<std::string> AtomicFile::readRegular(const std::string& path, std::size_t limit,
                                                   std::string& error) {
    // O_NONBLOCK: a FIFO at the name must not stop the game in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = reason("cannot open", errno);
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) != 0) {
        error = reason("cannot read", errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        error = "larger than " + std::to_string(limit) + " bytes";
    } else {
        std::string content(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < content.size()) {
            const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (got == content.size())
            bytes = std::move(content);
        else
            error = "the file changed while it was read";
    }
    ::close(fd);
    return bytes;
}

} // namespace engine
