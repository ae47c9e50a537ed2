/*
 * Keeps two processes out of one data directory by holding an exclusive flock() on a descriptor
 * that stays open until release().
 */
#include "runtime/DataDirectoryLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

DataDirectoryLock::~DataDirectoryLock() {
    release();
}

DataDirectoryLock::Result DataDirectoryLock::acquire(const std::string& directory) {
    // Drops a lock held from an earlier call, so one object locks one directory at a time.
    release();
    if (directory.empty())
        return Result::NoLock;
    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    path += kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Result::NoLock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may overwrite errno.
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken ? Result::InUse : Result::NoLock;
    }
    fd_ = fd;
    return Result::Held;
}

void DataDirectoryLock::release() {
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor drops the lock
    fd_ = -1;
}

} // namespace engine
