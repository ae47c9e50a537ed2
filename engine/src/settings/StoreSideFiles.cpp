#include "settings/StoreSideFiles.h"

#include "settings/SettingsDatabase.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kCheckSuffix = ".check";

// Every file a copy may have beside it once SQLite has opened it.
constexpr const char* kCopySides[] = {"-wal", "-shm", "-journal"};

void removeCheckCopies(const std::string& copy) {
    std::error_code ignored;
    fs::remove(copy, ignored);
    for (const char* side : kCopySides)
        fs::remove(copy + side, ignored);
}

// Opens a copy of the file with the side files named in `sides` (those that exist);
// the copy may be changed freely.
SettingsDatabase::Opened openCopy(const std::string& path,
                                  std::initializer_list<const char*> sides) {
    const std::string copy = path + kCheckSuffix;
    removeCheckCopies(copy);
    std::error_code error;
    const auto overwrite = fs::copy_options::overwrite_existing;
    fs::copy_file(path, copy, overwrite, error);
    for (const char* side : sides) {
        std::error_code absent;
        if (!error && fs::exists(path + side, absent))
            fs::copy_file(path + side, copy + side, overwrite, error);
    }
    SettingsDatabase::Opened opened;
    if (!error)
        opened = SettingsDatabase::open(copy);
    else
        opened.reason = error.message();
    opened.db.reset();
    removeCheckCopies(copy);
    return opened;
}

} // namespace

StoreSideFiles::Verdict StoreSideFiles::judgeWal(const std::string& path) {
    using Status = SettingsDatabase::Status;
    std::error_code error;
    const auto walSize = fs::file_size(path + "-wal", error);
    if (error || walSize == 0 || !fs::is_regular_file(path, error))
        return {Wal::None, {}};
    const SettingsDatabase::Opened together = openCopy(path, {"-wal"});
    if (together.status == Status::Ready)
        return {Wal::Ours, {}};
    if (together.status == Status::Newer)
        return {Wal::Newer, together.reason};
    if (together.status != Status::NotOurs)
        return {Wal::Unknown, {}};
    // A store of ours that is whole without the WAL keeps its settings; a file that is
    // new without it (another program's WAL database) is that program's.
    const SettingsDatabase::Opened alone = openCopy(path, {});
    if (alone.status == Status::Ready && !alone.created)
        return {Wal::Foreign, together.reason};
    if (alone.status == Status::Ready || alone.status == Status::NotOurs)
        return {Wal::FileNotOurs, alone.status == Status::Ready ? together.reason : alone.reason};
    return {Wal::Unknown, {}};
}

SettingsDatabase::Opened StoreSideFiles::readCopy(const std::string& path) {
    return openCopy(path, {"-wal", "-journal"});
}

void StoreSideFiles::matchPermissions(const std::string& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || ::access(path.c_str(), W_OK) != 0)
        return;
    for (const char* side : kSuffixes) {
        const std::string name = path + side;
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || ::access(name.c_str(), W_OK) == 0)
            continue;
        ::chmod(name.c_str(), file.st_mode & 07777);
    }
}

} // namespace engine
