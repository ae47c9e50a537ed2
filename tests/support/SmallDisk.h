#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace snuggle::test {

// A small tmpfs of our own, for the cases of a full disk. Mounting needs root (or
// CAP_SYS_ADMIN); where it cannot be had, mount() says why and the test skips.
class SmallDisk {
public:
    ~SmallDisk() { unmount(); }

    bool mount(const std::filesystem::path& at, std::string& why) {
        std::error_code ignored;
        std::filesystem::create_directories(at, ignored);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m") != 0) {
            why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return false;
        }
        at_ = at;
        return true;
    }

    // Leaves about `kib` KiB free, with a filler file that fill() can call again.
    void leave(long kib) {
        const std::string filler = (at_ / ".filler").string();
        ::unlink(filler.c_str());
        struct statvfs disk {};
        ::statvfs(at_.c_str(), &disk);
        const long long free = static_cast<long long>(disk.f_bavail) * disk.f_frsize;
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        if (fd >= 0 && free > kib * 1024)
            ::posix_fallocate(fd, 0, free - kib * 1024);
        if (fd >= 0)
            ::close(fd);
    }

    void unmount() {
        if (!at_.empty())
            ::umount2(at_.c_str(), MNT_DETACH);
        at_.clear();
    }

private:
    std::filesystem::path at_;
};

} // namespace snuggle::test
