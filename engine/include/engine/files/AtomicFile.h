#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes a whole file so that nobody ever finds a part of it under its name: not a
// reader, not the next start after a crash or a kill, not a full disk. The bytes go
// to a temporary file created in the destination's folder (exclusively, never through
// a link), every write is checked, the file is synced and closed, and only then does
// it take its name. Until then the old file, if any, is untouched; a failure removes
// the temporary file. Errors are short reasons without a path (paths hold the user's
// name on desktop).
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile(); // removes the temporary file unless it has taken its name
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `path` (in its folder).
    bool open(const std::string& path);
    bool write(std::string_view bytes);
    // Flushes to the disk and closes; the file is complete once this returns true.
    bool finish();
    // Renames the finished file to `path`; an entry there is replaced only if it is a
    // regular file (never a link, a FIFO, a device or a folder).
    bool replace(const std::string& path);
    // Gives the finished file the name `path` only if nothing has that name; false
    // with taken() set when something does.
    bool place(const std::string& path);

    bool taken() const { return taken_; }
    const std::string& error() const { return error_; }

    // open, write, finish, replace: false with `error` set when any step fails.
    static bool writeFile(const std::string& path, std::string_view bytes, std::string& error);
    // A regular file's bytes, read without following a link or waiting on a FIFO;
    // nothing (with `error`) when it is something else, larger than `limit` or unreadable.
    static std::optional<std::string> readRegular(const std::string& path, std::size_t limit,
                                                  std::string& error);

private:
    bool fail(const char* what);
    void discard();
    void syncFolder() const;

    int fd_ = -1;
    std::string temporary_;
    std::string folder_;
    bool finished_ = false;
    bool taken_ = false;
    std::string error_;
};

} // namespace engine
