#pragma once

#include <string>

namespace engine {

// One copy of the game per data directory. Two copies on one store would each keep
// their own values in memory and write over the other's, and one could move the
// other's open file aside as damaged. The lock is an flock() on "snugglevale.lock" in
// the directory, so it goes with the process however it ends, kill -9 included.
class DataDirectoryLock {
public:
    enum class Result { Held, InUse, NoLock };

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    // InUse: another process holds it. NoLock: the directory takes no lock file (it
    // is not writable, or missing); then nothing will be stored there either.
    Result acquire(const std::string& directory);
    void release();

    static constexpr const char* kFileName = "snugglevale.lock";

private:
    int fd_ = -1;
};

} // namespace engine
